// The particle manager: burst counts from the event's strength, the blood rules (throttle,
// setting, amount skill), the shipped templates and a missing one.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "game/combat/ParticleManager.h"
#include "tests/LevelFixture.h"

using namespace engine;

namespace {

// Checks the bursts the particle manager starts: how many particles a strength gives, when blood
// is refused or scaled, and how played systems are put away and reused. Each test begins in an
// empty installed scene with the static manager instance cleared, because that state would
// otherwise carry over between tests. Tests that need a burst request it through Spawn, which
// finds the new system by comparing the scene before and after. Settings fixes the count ranges,
// so strength 0 gives 5 to 15 particles and strength 1 gives 25 to 45.
EmissionParticleSettings Settings(float percent) { return {percent, 5, 25, 15, 45}; }

class ParticleManagerTest : public LevelFixture {
protected:
    ParticleManagerTest() {
        // The instance is static and outlives one test's engine, so it is cleared before the first
        // instance() call against the new engine.
        ParticleManager::_instance = nullptr;
        auto scene = std::make_unique<Scene>();
        scene->name = "test";
        engine.InstallScene(std::move(scene));
        Advance(1);  // past the first blood throttle window
    }
    void Advance(double seconds) {
        // The 1e-9 slack keeps rounding in t from adding a frame: 0.1 gives two frames and 0.2
        // gives four. A length between steps rounds up, so 0.12 gives three.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) engine.Frame(0.05);
    }
    // Spawn relies on put-away systems being absent here, since a reused one must look new to it.
    std::vector<ParticleSystem*> Bursts() const { return engine.FindObjectsOfType<ParticleSystem>(); }
    // The burst the request started (bursts come from pools: any playing one that was not before).
    ParticleSystem* Spawn(const std::string& path, float percent) {
        // Taken before the request, because a pooled system may have an address seen in an earlier
        // burst; only the state right before the call tells a new burst from a running one.
        auto before = Bursts();
        ParticleManager::instance()->CreateParticle(path, {1, 2, 0}, glm::quat(1, 0, 0, 0), Settings(percent));
        for (ParticleSystem* system : Bursts())
            if (std::find(before.begin(), before.end(), system) == before.end()) return system;
        // Null means the request started nothing, which the tests use as the sign of a throttled,
        // switched-off or missing burst.
        return nullptr;
    }
};

TEST_F(ParticleManagerTest, CountsFollowTheClampedStrength) {
    struct Case {
        float percent;
        float low, high;
    };
    // Counts are interpolated between the ends of each range: 0.5 gives 5 + 0.5 * 20 = 15 and 15 +
    // 0.5 * 30 = 30. Strength 1.67 is clamped to 1 and -1 to 0, so neither leaves the ranges.
    for (Case c : {Case{0, 5, 15}, Case{0.5f, 15, 30}, Case{1.67f, 25, 45}, Case{-1, 5, 15}}) {
        glm::vec2 counts = ParticleManager::BurstCounts(Settings(c.percent));
        EXPECT_FLOAT_EQ(counts.x, c.low) << c.percent;
        EXPECT_FLOAT_EQ(counts.y, c.high) << c.percent;
    }
}

TEST_F(ParticleManagerTest, DustGetsOneBurstOfTheCountsAndIsNeverThrottled) {
    // No frame passes between the three requests, so a throttle like the one for blood would
    // refuse the second. The earlier bursts are still playing too, so each request has to yield a
    // different system.
    for (int i = 0; i < 3; ++i) {
        ParticleSystem* dust = Spawn(ParticleManager::kDustPath, 0.5f);
        ASSERT_TRUE(dust);
        ASSERT_EQ(dust->emission.bursts.size(), 1u);
        const ParticleBurst& burst = dust->emission.bursts[0];
        EXPECT_EQ(burst.time, 0);
        EXPECT_EQ(burst.minCount, 15);
        EXPECT_EQ(burst.maxCount, 30);
        EXPECT_EQ(burst.cycles, 1);
        EXPECT_FLOAT_EQ(burst.interval, 0.01f);
        EXPECT_EQ(dust->sceneObject().transform.Position(), glm::vec3(1, 2, 0));
    }
}

TEST_F(ParticleManagerTest, BloodIsScaledByTheAmountSkill) {
    struct Case {
        float amount;
        float speed, size, gravity;  // factors on the template
        int low, high;               // at strength 1
    };
    SceneObject* reference = SceneBuilder::Instantiate({ParticleManager::kBloodPath});
    ASSERT_TRUE(reference);
    // A copy of the template's own values, read from an instance the manager has not scaled.
    ParticleSystem::MainModule base = reference->GetComponent<ParticleSystem>()->main;
    // Speed grows by 2^1.05, about 2.07, while gravity grows by the plain amount 2. Counts use
    // 2^1.1, about 2.144: 53.6 rounds to 54 and 96.5 (96.46) to 96.
    const Case asDefault{2, std::pow(2.0f, 1.05f), 1.5f, 2, 54, 96};
    Case unreadable = asDefault, huge = asDefault;  // a bad stored amount reads as the default 2
    // NaN fails every ordered comparison, while 1e9 is an ordinary number far out of range, so the
    // two reach the default by different kinds of bad value.
    unreadable.amount = std::numeric_limits<float>::quiet_NaN();
    huge.amount = 1e9f;
    for (Case c : {Case{1, 1, 1, 1, 25, 45}, asDefault, unreadable, huge}) {
        Preferences::SetFloat("bloodAmount", c.amount);
        // Longer than the throttle window; without it the second case's request would be refused
        // and Spawn would return null.
        Advance(0.2);
        ParticleSystem* blood = Spawn(ParticleManager::kBloodPath, 1);
        ASSERT_TRUE(blood) << c.amount;
        EXPECT_EQ(blood->main.startColor, ParticleManager::GetBloodColor());
        EXPECT_FLOAT_EQ(blood->main.startSpeed.max, base.startSpeed.max * c.speed);
        EXPECT_FLOAT_EQ(blood->main.startSize.min, base.startSize.min * c.size);
        EXPECT_FLOAT_EQ(blood->main.gravityModifier, base.gravityModifier * c.gravity);
        EXPECT_EQ(blood->emission.bursts.at(0).minCount, c.low);  // round(25 * 2^1.1) = 54
        EXPECT_EQ(blood->emission.bursts.at(0).maxCount, c.high);  // round(45 * 2^1.1) = 96
    }
}

TEST_F(ParticleManagerTest, BloodIsThrottledAndFollowsTheSetting) {
    EXPECT_TRUE(Spawn(ParticleManager::kBloodPath, 0.5f));
    Advance(0.1);
    EXPECT_FALSE(Spawn(ParticleManager::kBloodPath, 0.5f));
    // This is 0.2 s after the accepted burst but just 0.1 s after the refused one, so a refused
    // request must not restart the window.
    Advance(0.1);
    EXPECT_TRUE(Spawn(ParticleManager::kBloodPath, 0.5f));

    Preferences::SetInt("useBlood", 0);
    // Gets past the throttle, so the refusal below can come only from the setting.
    Advance(0.2);
    float before = ParticleManager::instance()->lastBloodParticleTime;
    EXPECT_FALSE(Spawn(ParticleManager::kBloodPath, 0.5f));
    EXPECT_GT(ParticleManager::instance()->lastBloodParticleTime, before);  // the throttle time is still taken
}

TEST_F(ParticleManagerTest, ABurstPlaysIsPutAwayAfterItsDurationAndPlaysAgainFromItsTemplate) {
    ParticleSystem* dust = Spawn(ParticleManager::kDustPath, 1);
    ASSERT_TRUE(dust);
    SceneObject& object = dust->sceneObject();
    float duration = dust->main.duration;
    // The burst is emitted as the engine steps, so particles are counted after one frame; strength
    // 1 bounds them by 25 and 45.
    engine.Frame(0.05);
    EXPECT_GE(dust->ParticleCount(), 25);
    EXPECT_LE(dust->ParticleCount(), 45);
    Advance(duration + 0.1);
    // The object is deactivated, not destroyed, which is why the reference and the pointer are
    // still usable here.
    EXPECT_FALSE(object.ActiveInHierarchy());
    EXPECT_EQ(dust->ParticleCount(), 0);

    // Blood changes a burst's values: a burst played again starts from the template's own.
    Preferences::SetFloat("bloodAmount", 3);
    std::vector<ParticleSystem*> played;
    for (int i = 0; i < 30; ++i) {  // more than the pool holds at first: it grows
        // A reused system looks new to Spawn again, so the same pointer can be stored more than
        // once.
        if (ParticleSystem* blood = Spawn(ParticleManager::kBloodPath, 1)) played.push_back(blood);
        Advance(0.2);
    }
    ASSERT_FALSE(played.empty());
    SceneObject* reference = SceneBuilder::Instantiate({ParticleManager::kBloodPath});
    ASSERT_TRUE(reference);
    const ParticleSystem::MainModule& base = reference->GetComponent<ParticleSystem>()->main;
    for (ParticleSystem* blood : played) {
        // Systems already put away are skipped; the values are compared on bursts still playing.
        if (!blood->sceneObject().ActiveInHierarchy()) continue;
        // 3^1.05 is about 3.17. A reused system that kept its scaled values would be scaled twice,
        // to about 10 times the template's speed.
        EXPECT_FLOAT_EQ(blood->main.startSpeed.max, base.startSpeed.max * std::pow(3.0f, 1.05f));
        EXPECT_FLOAT_EQ(blood->main.gravityModifier, base.gravityModifier * 3);
    }
    int bursts = static_cast<int>(engine.FindObjectsOfType<ParticleSystem>(true).size());
    // Without reuse the 30 blood requests, the dust and the reference would add up to 32 systems,
    // above this bound of 22.
    EXPECT_LE(bursts, 2 * 10 + 2);  // reused, not one per request
}

TEST_F(ParticleManagerTest, AMissingTemplateLogsAndSpawnsNothing) {
    LogCapture log;
    EXPECT_FALSE(Spawn("Particles/Missing", 1));
    EXPECT_TRUE(log.Contains("Particle template 'Particles/Missing' is missing or has no particle system: no burst"));
}

TEST_F(ParticleManagerTest, TheInstanceBelongsToTheSceneAndIsMadeAnewAfterALoad) {
    ParticleManager* first = ParticleManager::instance();
    EXPECT_EQ(first->sceneObject().name, "ParticleManager");
    EXPECT_EQ(ParticleManager::instance(), first);
    Load("ParkourLevel_0");
    // Fetched again because the first manager went with its scene. Comparing the two addresses
    // would prove nothing, as freed memory can be reused; the owning scene is checked instead.
    ParticleManager* second = ParticleManager::instance();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sceneObject().OwningScene(), &engine.ActiveScene());
}

}  // namespace
