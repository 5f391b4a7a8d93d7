// The first parkour level played headless through the game's own operations.
#include "LevelFixture.h"

#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/SARActor.h"
#include "game/ragdoll/StickmanLaunchPad.h"

namespace {

class ParkourLevel0Test : public LevelFixture {
protected:
    ParkourLevel0Test() {
        engine::Preferences::SetString("currentLevel", "Parkour_0");
        Load("ParkourLevel_0");
    }
    StickmanLaunchPad& Pad() { return *StickmanLaunchPad::instance; }
    SARSystem::SARActor& Ragdoll() { return *PlayerController::instance->stickmanPhysics; }
};

TEST_F(ParkourLevel0Test, AZeroChargeFallsShortOfTheFinish) {
    Level().StartGame();
    ASSERT_TRUE(RunUntil([&] { return Pad().state != LaunchPadState::beforeEnter; }, 6)) << "reaches the pad";
    RunUntil([] { return false; }, 0.3);
    EXPECT_LT(engine::Time::TimeScale(), 0.8f) << "time slows on the pad";
    ASSERT_TRUE(RunUntil([&] { return Pad().state == LaunchPadState::launched; }, 8));
    EXPECT_EQ(Level().gameState, GameState::main);
    RunUntil([&] { return Level().gameResult == GameResult::win; }, 8);
    EXPECT_NE(Level().gameResult, GameResult::win);
    EXPECT_LT(Ragdoll().GetLimb("spine0")->transform().Position().x, 18) << "lands in the gap";
}

}  // namespace
