#pragma once
// The live scene behind the main menu: figures dropped at random points of a rectangle onto
// motor-driven saws, which change their spinning direction every second drop.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/physics/HingeJoint.h"

class MainMenuWorldHandler : public engine::Component {
public:
    engine::TemplateRef enemyTemplate;
    glm::vec4 minMaxXYSpawnArea{0};  // least x, greatest x, least y, greatest y
    glm::vec3 enemySpawnOffset{0};   // z is the spawn depth
    glm::vec2 spawnRate{2, 2};       // least and greatest pause between drops, seconds
    engine::RoutineHandle spawnRoutine;
    std::vector<engine::Ref<engine::HingeJoint>> circularSaws;
    int32_t circularSawCounter = 0;

    void SpawnEnemy();
    void ReverseSaws();

    void OnStart() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("enemyTemplate", &MainMenuWorldHandler::enemyTemplate)
            .Add("minMaxXYSpawnArea", &MainMenuWorldHandler::minMaxXYSpawnArea)
            .Add("enemySpawnOffset", &MainMenuWorldHandler::enemySpawnOffset)
            .Add("spawnRate", &MainMenuWorldHandler::spawnRate)
            .Add("circularSaws", &MainMenuWorldHandler::circularSaws);
    }

private:
    engine::Routine spawn();
};
