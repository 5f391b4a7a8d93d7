// Two loads of a level in one process, each on a fresh engine, play the same: the game's
// process-wide services (the advert wrapper among them) start over with the engine.
#include "tests/LevelFixture.h"

#include "engine/core/PoseHash.h"
#include "game/services/ads/LocalAdNetwork.h"

namespace {

class SecondRunTest : public LevelFixture {
protected:
    struct Run {
        bool advertShown = false;
        uint64_t poses = 0;
    };
    // The first level, reset in place after 3 s: the interstitial asked for then is ready.
    Run Play() {
        Load("ParkourLevel_0");
        RunUntil([] { return false; }, 3);
        Level().RestartLevel();
        RunUntil([] { return false; }, 0.5);
        Run run;
        run.advertShown = LocalAdNetwork::Get()->Showing(AdFormat::interstitial);
        engine::PoseHash hash;
        engine::AddScenePoses(engine, hash);
        run.poses = hash.Value();
        return run;
    }
};

TEST_F(SecondRunTest, ASecondLoadOnAFreshEnginePlaysAsTheFirst) {
    Run first = Play();
    Reboot();
    Run second = Play();
    EXPECT_TRUE(first.advertShown);
    EXPECT_TRUE(second.advertShown) << "the advert wrapper starts over with the new engine";
    EXPECT_EQ(first.poses, second.poses);
}

}  // namespace
