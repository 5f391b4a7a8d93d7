/*
 * Keeps the menu's background moving with one endless routine, started in OnStart, that drops a
 * figure at a random point on each pass and then waits a random time.
 */
#include "game/menu/MainMenuWorldHandler.h"

#include "engine/core/Random.h"
#include "engine/io/SceneLoader.h"

void MainMenuWorldHandler::OnStart() { spawnRoutine = engine::StartRoutine(this, spawn()); }

engine::Routine MainMenuWorldHandler::spawn() {
    for (;;) {
        // Only even counts reverse the saws, so a direction lasts for two spawns.
        if (circularSawCounter % 2 == 0) ReverseSaws();
        SpawnEnemy();
        co_await engine::WaitSeconds{engine::Random::Range(spawnRate.x, spawnRate.y)};
        ++circularSawCounter;
    }
}

void MainMenuWorldHandler::ReverseSaws() {
    for (auto& saw : circularSaws)
        if (saw) saw->motor.targetVelocity = -saw->motor.targetVelocity;
}

void MainMenuWorldHandler::SpawnEnemy() {
    // Range(a, a) is a: a degenerate rectangle drops every figure at one point.
    float x = engine::Random::Range(minMaxXYSpawnArea.x, minMaxXYSpawnArea.y);
    // The area packs two ranges into one vector: x and y bound the horizontal position, z and w
    // the vertical one.
    float y = engine::Random::Range(minMaxXYSpawnArea.z, minMaxXYSpawnArea.w);
    glm::vec3 at{x + enemySpawnOffset.x, y + enemySpawnOffset.y, enemySpawnOffset.z};
    engine::SceneBuilder::Instantiate(enemyTemplate, nullptr, at, 0.0f);
}
