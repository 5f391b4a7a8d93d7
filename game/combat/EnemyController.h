#pragma once
// The top of an enemy of a killer level: its health, the damage its ragdoll's impacts bring,
// staggering and collapsing as health sinks, and its death (limp, maybe dismembered, fading,
// counted by the level, a nearby kill in slow motion).
#include <array>

#include "engine/core/Registry.h"
#include "game/ragdoll/StickmanAnimator.h"

namespace SARSystem {
class EnemySARActor;
}

class EnemyController : public engine::Component {
public:
    enum class EnemyLifeState : int32_t { normal = 0, dead = 1 };

    engine::Ref<SARSystem::EnemySARActor> stickmanActor;
    engine::Ref<StickmanAnimator> stickmanAnimation;
    EnemyLifeState lifeState = EnemyLifeState::normal;
    float health = 0;
    float maxHealth = 200;
    float minDamageThreshold = 50;
    float beforeLimbDestroyDelay = 4;
    float stopAccelerateDamagePercent = 0.9f;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("stickmanActor", &EnemyController::stickmanActor).Add("stickmanAnimation", &EnemyController::stickmanAnimation);
        f.Add("maxHealth", &EnemyController::maxHealth).Add("minDamageThreshold", &EnemyController::minDamageThreshold);
        f.Add("beforeLimbDestroyDelay", &EnemyController::beforeLimbDestroyDelay);
        f.Add("stopAccelerateDamagePercent", &EnemyController::stopAccelerateDamagePercent);
    }

    // Called once per limb collision with the impact's damage (weapon bonus included).
    void TakeDamage(float damage);
    void Die();

    void OnStart() override;
};
