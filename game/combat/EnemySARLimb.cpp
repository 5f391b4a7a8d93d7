/*
 * Reports an enemy limb's collisions to its actor and fades the limb away after death.
 * DisapearAnimation only fills in the limb's fade values and makes sure a routine runs; that one
 * routine serves all dying limbs of the actor, taking each from waiting through fading to
 * destruction. A limb without an actor gets a routine for itself.
 */
#include "game/combat/EnemySARLimb.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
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
    // A routine is never started on an inactive object: the limb stays as it is.
    if (lifeState != LimbLifeState::normal || !sceneObject().ActiveInHierarchy()) return;
    lifeState = LimbLifeState::diying;
    fade.start = limbSpriteRenderer ? limbSpriteRenderer->color : engine::Color{};
    EnemySARActor* actor = enemyRoot.get();
    float delay = actor && actor->enemyController ? actor->enemyController->beforeLimbDestroyDelay : 4;
    const engine::Clock& clock = engine::Engine::Current().clock;
    // With a delay of 4 the fade begins 5 to 7 seconds from now, at a different moment for each
    // limb.
    fade.at = clock.time + (delay + engine::Random::Range(1.0f, 3.0f));
    fade.fromFrame = clock.frameCount + 1;
    fade.waiting = true;
    fade.t = 0;
    if (!actor) {
        engine::StartRoutine(this, disapearAnimation({}, this));
    } else if (!actor->limbsFade.IsRunning()) {
        engine::Routine fade = actor->limbsFadeRoutine ? std::move(*actor->limbsFadeRoutine) : FadeLimbs(actor);
        // Moving out of an optional leaves it engaged, so it is emptied here; otherwise a later
        // start would take the spent routine instead of making a new one.
        actor->limbsFadeRoutine.reset();
        actor->limbsFade = engine::StartRoutine(actor, std::move(fade));
    }
}

engine::Routine EnemySARLimb::FadeLimbs(EnemySARActor* actor) { return disapearAnimation(actor, {}); }

// True just once per fade, since it clears waiting; the caller takes the first step on that
// answer.
bool EnemySARLimb::FadeWaitEnds() {
    const engine::Clock& clock = engine::Engine::Current().clock;
    if (!fade.waiting || clock.frameCount < fade.fromFrame || !engine::Scheduler::Reached(clock.time, fade.at))
        return false;
    fade.waiting = false;
    return true;
}

void EnemySARLimb::FadeStep() {
    // A full fade takes 0.7 seconds. t may run past 1, which the routine uses as its end sign, so
    // only the colour's share is capped.
    fade.t += engine::Time::DeltaTime() / 0.7f;
    if (limbSpriteRenderer) limbSpriteRenderer->color = engine::Color::Lerp(fade.start, fade.end, std::min(fade.t, 1.0f));
}

template <class Visit>
bool EnemySARLimb::ForEachDying(EnemySARActor* actor, EnemySARLimb* lone, Visit visit) {
    bool any = false;
    auto one = [&](EnemySARLimb* limb) {
        if (!limb || limb->lifeState != LimbLifeState::diying) return;
        // Set before the visit, which may itself end the dying, so the routine makes one more
        // round after the last limb is destroyed.
        any = true;
        visit(*limb);
    };
    if (actor)
        for (auto& limb : actor->limbs) one(limb.get());
    else
        one(lone);
    return any;
}

engine::Routine EnemySARLimb::disapearAnimation(engine::Ref<EnemySARActor> actor, engine::Ref<EnemySARLimb> lone) {
    bool dying = true;
    while (dying) {
        co_await engine::NextFrame{};
        // Where a limb's wait of seconds ends (after the frame's updates), its first step.
        ForEachDying(actor.get(), lone.get(), [](EnemySARLimb& limb) {
            if (limb.FadeWaitEnds()) limb.FadeStep();
        });
        co_await engine::EndOfFrame{};
        dying = ForEachDying(actor.get(), lone.get(), [](EnemySARLimb& limb) {
            if (limb.fade.waiting) return;
            // Tested before stepping: the frame that carries t past 1 still shows the end colour,
            // and the limb is destroyed a frame later.
            if (limb.fade.t <= 1) {
                limb.FadeStep();
                return;
            }
            limb.lifeState = LimbLifeState::dead;
            engine::Destroy(&limb.sceneObject());
        });
    }
}

}  // namespace SARSystem
