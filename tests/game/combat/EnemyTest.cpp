// Enemies on the shipped enemy template: damage thresholds, weapon bonus, death, fade-out, the
// level's count of them and the kill slow motion.
#include "tests/LevelFixture.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnemySARActor.h"
#include "game/combat/ParticleManager.h"
#include "game/core/KillerGC.h"
#include "game/core/Slowmotion.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"

using namespace engine;
using SARSystem::EnemySARActor;
using SARSystem::EnemySARLimb;

namespace {

// Shared ground for the enemy tests: it spawns enemies from the shipped template, builds limb
// impacts of a chosen strength and counts the hinges still holding an enemy together. Tests hurt
// an enemy either directly through TakeDamage or through its actor's GetLimbImpact, which adds
// weapon and outfit factors, and then step frames to see the outcome. The level rules further down
// build on the same helpers.
class EnemyTest : public LevelFixture {
protected:
    EnemyController& Spawn(glm::vec3 at = {0, 0, 0}) {
        SceneObject* object = SceneBuilder::Instantiate({"Enemy/Enemy"}, nullptr, at);
        // One frame passes before the enemy is handed out, so tests start from an enemy that has
        // already been stepped.
        engine.Frame(frame);
        return *object->GetComponent<EnemyController>();
    }
    // A collision whose raw damage on a limb of weight 1 is `damage` (impulse below 1 counts as 1).
    static SARSystem::EnemyLimbImpactInfo Hit(EnemySARLimb& limb, float damage, SceneObject* by = nullptr) {
        SARSystem::EnemyLimbImpactInfo info;
        info.limb = &limb;
        // Raw damage is speed times 2.25 while the impulse counts as 1: for a damage of 20 the
        // speed is about 8.89.
        info.collision.relativeVelocity = {damage / 2.25f, 0, 0};
        info.collision.gameObject = by;
        info.limbDamagePercent = 1;
        return info;
    }
    // Limbs that are already gone read as null and are skipped, so this also works on an enemy
    // that is falling apart.
    static int Joints(EnemySARActor& actor) {
        int count = 0;
        for (auto& limb : actor.limbs)
            if (limb && limb->sceneObject().GetComponent<HingeJoint>()) ++count;
        return count;
    }
};

TEST_F(EnemyTest, DamageBelowTheThresholdIsIgnoredAndEachCountedHitStaggersFurther) {
    struct Case {
        float damage;
        float health;
        bool standing;
    };
    // The threshold itself counts: 49.9 is ignored, 50 takes health from 200 to 150. Negative
    // damage must not heal, and 199 leaves the enemy alive with 1.
    for (Case c : {Case{49.9f, 200, true}, Case{50, 150, false}, Case{-10, 200, true}, Case{199, 1, false}}) {
        EnemyController& enemy = Spawn();
        EXPECT_FLOAT_EQ(enemy.health, 200) << "full health before the first frame";
        enemy.TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(enemy.health, c.health) << c.damage;
        EXPECT_EQ(enemy.stickmanActor->accelerateBody(), c.standing) << c.damage;
        EXPECT_EQ(enemy.lifeState, EnemyController::EnemyLifeState::normal);
        if (!c.standing)
            for (auto& limb : enemy.stickmanActor->dragAccelerationLimbs) {
                EXPECT_FLOAT_EQ(limb->rb()->angularDrag, 0.05f);
                EXPECT_FLOAT_EQ(limb->rb()->drag, 0);
            }
    }
}

TEST_F(EnemyTest, TheHitPoseStartsOnceHealthIsHalfGone) {
    EnemyController& enemy = Spawn();
    Animator& anim = *enemy.stickmanAnimation->anim;
    // 200 - 99 leaves 101, just above half, so the pose must not change yet. The next hit of 50
    // takes it to 51.
    enemy.TakeDamage(99);
    engine.Frame(frame);
    EXPECT_EQ(anim.CurrentStateName(0), "idle") << "health 101";
    enemy.TakeDamage(50);
    engine.Frame(frame);
    EXPECT_EQ(anim.CurrentStateName(0), "hit_0") << "health 51";
}

TEST_F(EnemyTest, AKillingHitGoesLimpFadesEveryLimbAndLeavesNothingDangling) {
    EnemyController& enemy = Spawn();
    EnemySARActor& actor = *enemy.stickmanActor;
    // More than the full 200, so health must stop at 0 instead of going to -50.
    enemy.TakeDamage(250);
    EXPECT_FLOAT_EQ(enemy.health, 0);
    EXPECT_EQ(enemy.lifeState, EnemyController::EnemyLifeState::dead);
    EXPECT_FALSE(actor.doSimulation);
    EXPECT_FALSE(actor.Enabled());
    for (auto& limb : actor.limbs) {
        EXPECT_FALSE(limb->rb()->isKinematic);
        EXPECT_EQ(limb->lifeState, EnemySARLimb::LimbLifeState::diying);
        // Not every limb has a hinge, so it is checked before its spring is read. A spring of 0 no
        // longer pulls the limb towards its pose.
        if (limb->limbType == SARSystem::SARLimbType::moveable && limb->hj()) {
            EXPECT_FLOAT_EQ(limb->hj()->spring.spring, 0);
        }
    }
    enemy.TakeDamage(250);  // damage after death changes nothing
    EXPECT_FLOAT_EQ(enemy.health, 0);
    // The condition never holds, so this simply runs the full time. The earliest limb may go at 4
    // + 1 + 0.7 = 5.7 s, well after this point.
    RunUntil([] { return false; }, 4.9);
    for (auto& limb : actor.limbs) EXPECT_TRUE(limb) << "no limb goes before 4 + 1 s";
    // Brings the total to 7.9 s, past the latest possible end at 7.7 s.
    RunUntil([] { return false; }, 3);
    for (auto& limb : actor.limbs) EXPECT_FALSE(limb) << "every limb gone after 4 + 3 + 0.7 s";
    for (Transform* point : actor.GetLimbs()) EXPECT_EQ(point, nullptr);
    actor.SetEnabled(true);  // even a stepping actor finds only missing limbs
    actor.doSimulation = true;
    // Nothing is asserted afterwards: getting through these frames with every limb missing is the
    // test.
    RunUntil([] { return false; }, 0.2);
}

TEST_F(EnemyTest, DisapearAllLimbsStartsEachLimbsFadeOnceAndOneRoutineFadesThemAll) {
    EnemySARActor& actor = *Spawn().stickmanActor;
    EnemySARActor& other = *Spawn({3, 0, 0}).stickmanActor;
    // Taken after both enemies are spawned, so only routines started by the fades are counted.
    size_t before = engine.Routines().Count();
    // Both enemies come from one template and start from the same seed. The first is told to fade
    // twice, the other once; if the next random value is the same after both, the repeated call
    // drew nothing.
    Random::Seed(5);
    actor.DisapearAllLimbs();
    EXPECT_EQ(engine.Routines().Count(), before + 1) << "one routine for the enemy, not one a limb";
    actor.DisapearAllLimbs();
    EXPECT_EQ(engine.Routines().Count(), before + 1);
    float next = Random::Value();
    Random::Seed(5);
    other.DisapearAllLimbs();
    EXPECT_EQ(Random::Value(), next) << "no second delay drawn";

    // Each limb fades in 0.7 s from its own moment and goes at its end, one after another.
    std::vector<double> gone(actor.limbs.size(), -1);
    std::vector<float> lastAlpha(actor.limbs.size(), 1);
    double t = 0;
    bool faded = true;
    // Waits for the routines of both enemies. The 8 s cap lies beyond the latest end of 7.7 s, so
    // a routine that never finished would fail the count below instead of hanging the test.
    for (; t < 8 && engine.Routines().Count() > before; t += frame) {
        engine.Frame(frame);
        for (size_t i = 0; i < actor.limbs.size(); ++i) {
            if (!actor.limbs[i]) {
                if (gone[i] < 0) gone[i] = t;
                continue;
            }
            float alpha = actor.limbs[i]->limbSpriteRenderer->color.a;
            // Equal values are allowed, because the alpha stays put while a limb waits out its
            // delay.
            faded = faded && alpha <= lastAlpha[i];
            lastAlpha[i] = alpha;
        }
    }
    EXPECT_TRUE(faded) << "the colour only fades";
    EXPECT_EQ(engine.Routines().Count(), before) << "the routine ends with the last limb";
    std::sort(gone.begin(), gone.end());
    // Two frames of tolerance on each bound, since a removal is only noticed at frame steps.
    EXPECT_GE(gone.front(), 4 + 1 + 0.7 - 2 * frame);
    EXPECT_LE(gone.back(), 4 + 3 + 0.7 + 2 * frame);
    EXPECT_GT(gone.back() - gone.front(), 0.5) << "not all at once";
}

TEST_F(EnemyTest, DismemberingBreaksDistinctJointsAndNoMoreThanThereAre) {
    struct Case {
        int32_t destroyJointsCount;
        bool dismember;
        int broken;
    };
    // Asking for 100 breaks just the 13 there are, and without dismembering the count has no
    // effect.
    for (Case c : {Case{2, true, 2}, Case{100, true, 13}, Case{2, false, 0}, Case{0, true, 0}}) {
        EnemySARActor& actor = *Spawn().stickmanActor;
        int joints = Joints(actor);
        ASSERT_EQ(joints, 13) << "every moveable limb hangs on a hinge";
        actor.destroyJointsCount = c.destroyJointsCount;
        actor.AffectLimbsOnDeath(c.dismember);
        engine.Frame(frame);
        EXPECT_EQ(joints - Joints(actor), c.broken) << c.destroyJointsCount << " " << c.dismember;
    }
}

TEST_F(EnemyTest, AWeaponMultipliesTheImpactByItsFactorAndTheOutfitsAndAHitBleeds) {
    auto* player = engine.CreateObject("player")->AddComponent<PlayerController>();
    SceneObject* katana = SceneBuilder::Instantiate({"Weapons/Katana"});
    SceneObject* blade = katana->Children().front().get();  // the weapon is found on a parent too
    struct Case {
        SceneObject* by;
        float skin;
        float raw;
        float health;
        bool effects;  // blood and flash: above the ragdoll's 25, below its 100
    };
    // The katana multiplies by 2.5: 20 becomes 50 and health 150, and with an outfit factor of 1.2
    // it becomes 60 and health 140. At 19.9 the result is 49.75, too little to cost health but
    // enough to bleed. A bare 20 does neither.
    for (Case c : {Case{blade, 1, 20, 150, true}, Case{blade, 1.2f, 20, 140, true}, Case{katana, 1, 19.9f, 200, true},
                   Case{nullptr, 1, 20, 200, false}, Case{nullptr, 1, 50, 150, true}}) {
        EnemyController& enemy = Spawn({0, 0, 0});
        player->skinSkillDamageModificator = c.skin;
        EnemySARLimb& chest = *enemy.stickmanActor->GetLimb("chest");
        // Bursts from earlier cases may still be around, so only an increase counts as bleeding.
        size_t bursts = FindObjectsOfType<ParticleSystem>().size();
        ParticleManager::instance()->lastBloodParticleTime = -1;  // no throttle between cases
        enemy.stickmanActor->GetLimbImpact(Hit(chest, c.raw, c.by));
        EXPECT_FLOAT_EQ(enemy.health, c.health) << c.raw << " x " << c.skin;
        EXPECT_EQ(FindObjectsOfType<ParticleSystem>().size() > bursts, c.effects) << "bleeds: " << c.raw;
        EXPECT_EQ(chest.limbSpriteRenderer->color != chest.normalColor, c.effects) << "flashes: " << c.raw;
    }
}

}  // namespace

namespace {

// A killer level's controller over enemies spawned before it, and the player of the template.
class KillerRulesTest : public EnemyTest {
protected:
    // The enemies must exist before the controller, which collects them when it is created; one
    // spawned later would not be among those gathered here.
    void Start(int enemies) {
        for (int i = 0; i < enemies; ++i) spawned.push_back(&Spawn({3.0f * i, 0, 0}));
        player = SceneBuilder::Instantiate({"Player/Player"}, nullptr, glm::vec3(-30, 0, 0))->GetComponent<PlayerController>();
        level = engine.CreateObject("GameController")->AddComponent<KillerGC>();
        engine.Frame(frame);
    }
    // Puts the two torsos `distance` apart, the player in flight, and kills the first enemy.
    bool KillShotAt(float distance, GameState state = GameState::main) {
        level->gameState = state;
        Transform& enemySpine = spawned[0]->stickmanActor->GetLimb("spine0")->transform();
        Transform& playerSpine = player->stickmanPhysics->GetLimb("spine0")->transform();
        // Both torsos get the same height and depth, so the gap along x is the whole distance. No
        // frame runs before the kill, so physics cannot shift them.
        enemySpine.SetPosition({0, 1, 0});
        playerSpine.SetPosition({distance, 1, 0});
        // Slow motion left over from an earlier kill would otherwise be taken for the result of
        // this one.
        if (Slowmotion* slow = Slowmotion::instance()) slow->StopSlowmotion();
        spawned[0]->TakeDamage(250);
        return Slowmotion::IsRunning();
    }
    // KillShotAt kills the first entry, so a test that shoots again must erase the dead one first.
    std::vector<EnemyController*> spawned;
    PlayerController* player = nullptr;
    KillerGC* level = nullptr;
};

TEST_F(KillerRulesTest, TwoKillsInOneImpactChainBothCountAndTheLastWins) {
    Start(3);
    ASSERT_EQ(level->enemies.size(), 3u) << "every enemy of the scene, collected at creation";
    spawned[0]->TakeDamage(250);
    // The dead enemy leaves the list during the call itself, without waiting for a frame.
    EXPECT_EQ(level->enemies.size(), 2u);
    EXPECT_EQ(level->gameResult, GameResult::none);
    spawned[1]->TakeDamage(250);  // within the same frame, as one impact chain would
    spawned[2]->TakeDamage(250);
    EXPECT_TRUE(level->enemies.empty());
    EXPECT_EQ(level->gameResult, GameResult::win);
    EXPECT_EQ(level->gameState, GameState::ended);
}

TEST_F(KillerRulesTest, AKillCloserThanTenToThePlayerInFlightSlowsTime) {
    // Two enemies, so that this kill is not the last one, which would end the level instead.
    Start(2);
    EXPECT_TRUE(KillShotAt(9.9f));
}

TEST_F(KillerRulesTest, AKillTenAwayOrBeforeTheJumpOrSwitchedOffDoesNot) {
    // Four enemies for three kills: one is left at the end, so the last-kill rule cannot be what
    // keeps time running normally.
    Start(4);
    // The limit is exclusive: 9.9 slows time, exactly 10 does not.
    EXPECT_FALSE(KillShotAt(10));
    spawned.erase(spawned.begin());
    EXPECT_FALSE(KillShotAt(1, GameState::running));
    spawned.erase(spawned.begin());
    Preferences::SetInt("useKillSlowmotion", 0);
    // Distance and state would both allow slow motion here, so only the preference holds it back.
    EXPECT_FALSE(KillShotAt(1));
}

TEST_F(KillerRulesTest, TheLastKillEndsTheLevelWithoutItsSlowMotion) {
    Start(1);
    // The same shot with another enemy still alive would slow time.
    EXPECT_FALSE(KillShotAt(1));
    EXPECT_EQ(level->gameResult, GameResult::win);
}

}  // namespace
