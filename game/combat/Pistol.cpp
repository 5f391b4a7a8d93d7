#include "game/combat/Pistol.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Farther from the play plane than this, a muzzle belongs to a figure moved out of the world
// (the animated figure hidden behind the camera after the jump): its shots would meet nothing.
constexpr float offPlaneDistance = 1;

}  // namespace

void Pistol::OnConnected(engine::SceneObject* target) {
    limb = target;
    if (target) sceneObject().SetParent(target, false);
    transform().SetLocalPosition(glm::vec3(0));
    transform().SetLocalScale(glm::vec3(1));
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    shootRoutine = engine::StartRoutine(this, shoot());
}

engine::Routine Pistol::shoot() {
    while (true) {
        Fire();
        co_await engine::WaitSeconds{1.5f + engine::Random::Range(-0.5f, 0.5f)};
    }
}

void Pistol::Fire() {
    if (!shootPoint || bulletTemplate.Empty()) return;
    engine::Transform& muzzle = shootPoint->transform;
    glm::vec3 position = muzzle.Position();
    if (std::abs(position.z) > offPlaneDistance) return;
    glm::vec3 right = muzzle.Right();
    float muzzleAngle = std::atan2(right.y, right.x);
    engine::SceneObject* bullet = engine::SceneBuilder::Instantiate(bulletTemplate, nullptr, position, glm::degrees(muzzleAngle));
    float angle = muzzleAngle + glm::radians(engine::Random::Range(-5.0f, 5.0f));
    if (!bullet) return;
    if (auto* body = bullet->GetComponent<engine::Rigidbody>())
        body->AddForce(glm::vec3(std::cos(angle), std::sin(angle), 0) * shootForce);
    else
        engine::Log::Error("Bullet template " + bulletTemplate.path + " has no Rigidbody");
    engine::Destroy(bullet, 3);
}
