/*
 * Turns damage numbers into an enemy's state. The ragdoll's GetLimbImpact feeds TakeDamage, which
 * lowers health, stops the standing torque, plays a stagger and at zero health calls Die. Die
 * works back on the same ragdoll, then tells the level and may start a kill shot.
 */
#include "game/combat/EnemyController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/EnemySARActor.h"
#include "game/core/GameController.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/StickmanAnimator.h"

namespace {

// Closer than this (world units) to the player in flight, a kill gets its slow motion and shot.
constexpr float killShotDistance = 10;

engine::SceneObject* PlayerSpine() {
    PlayerController* player = PlayerController::instance.get();
    SARSystem::SARActor* ragdoll = player ? player->stickmanPhysics.get() : nullptr;
    SARSystem::SARLimb* spine = ragdoll ? ragdoll->GetLimb("spine0") : nullptr;
    return spine ? &spine->sceneObject() : nullptr;
}

}  // namespace

void EnemyController::OnStart() { health = maxHealth; }

void EnemyController::TakeDamage(float damage) {
    // Weak hits are dropped, not added up: at the default threshold of 50, two hits of 40 cost
    // nothing. The dead check keeps later limb collisions from running Die again.
    if (lifeState == EnemyLifeState::dead || damage < minDamageThreshold) return;
    float h = health - damage;
    if (h > 0) {
        health = std::min(h, maxHealth);
        // With the defaults the limit is 200 * 0.9 = 180, so the weakest hit that counts (200 - 50
        // = 150) already ends the standing torque.
        if (health <= maxHealth * stopAccelerateDamagePercent && stickmanActor) stickmanActor->accelerateBody(false);
        if (health <= maxHealth * 0.5f && stickmanAnimation && stickmanAnimation->anim)
            stickmanAnimation->anim->CrossFade("hit_0", 0.1f, 0, 0.1f);
        return;
    }
    health = 0;
    Die();
}

void EnemyController::Die() {
    lifeState = EnemyLifeState::dead;
    SARSystem::EnemySARActor* actor = stickmanActor.get();
    if (actor) {
        actor->doSimulation = false;
        for (auto& limb : actor->limbs)
            if (limb && limb->rb()) limb->rb()->isKinematic = false;
        // The upper bound is exclusive, so 0 and 1 out of 0 to 3 dismember: one death in two.
        actor->AffectLimbsOnDeath(engine::Random::Range(0, 4) < 2);
        actor->DisapearAllLimbs();
    }
    if (GameController* level = GameController::instance.get()) {
        level->HandleEnemyDeath(this);
        SARSystem::EnemySARLimb* spine = actor ? actor->GetLimb("spine0") : nullptr;
        engine::SceneObject* playerSpine = PlayerSpine();
        if (level->gameState == GameState::main && spine && playerSpine &&
            glm::distance(spine->transform().Position(), playerSpine->transform.Position()) < killShotDistance) {
            // Never empty here: spine came from these same limbs, so the random index is valid.
            std::vector<SARSystem::EnemySARLimb*> alive;
            for (auto& limb : actor->limbs)
                if (limb) alive.push_back(limb.get());
            actor->CreateSlowmotionPlusCameraFollow(&alive[engine::Random::Range(0, static_cast<int>(alive.size()))]->sceneObject());
        }
    }
    if (actor) actor->SetEnabled(false);
}
