#include "game/combat/EnemySARLimb.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySARActor.h"

namespace SARSystem {

void EnemySARLimb::OnCollisionBegin(const engine::Collision& collision) {
    EnemyLimbImpactInfo info;
    info.limb = this;
    info.collision = collision;
    info.limbDamagePercent = gettingDamagePercent;
    if (EnemySARActor* actor = enemyRoot.get()) actor->GetLimbImpact(info);
    // The player limb's ground bookkeeping (its own report goes nowhere: it has no player root).
    SARLimb::OnCollisionBegin(collision);
}

void EnemySARLimb::DisapearAnimation() {
    if (lifeState == LimbLifeState::normal) engine::StartRoutine(this, disapearAnimation());
}

engine::Routine EnemySARLimb::disapearAnimation() {
    lifeState = LimbLifeState::diying;
    engine::Color start = limbSpriteRenderer ? limbSpriteRenderer->color : engine::Color{};
    engine::Color end{0, 0, 0, 0};
    EnemySARActor* actor = enemyRoot.get();
    float delay = actor && actor->enemyController ? actor->enemyController->beforeLimbDestroyDelay : 4;
    co_await engine::WaitSeconds{delay + engine::Random::Range(1.0f, 3.0f)};
    float t = 0;
    while (t <= 1) {
        t += engine::Time::DeltaTime() / 0.7f;
        if (limbSpriteRenderer) limbSpriteRenderer->color = engine::Color::Lerp(start, end, std::min(t, 1.0f));
        co_await engine::EndOfFrame{};
    }
    lifeState = LimbLifeState::dead;
    engine::Destroy(&sceneObject());
}

}  // namespace SARSystem
