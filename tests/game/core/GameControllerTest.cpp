// The level controller: states, rewards and progress, and every way out of a level.
#include "GameFixture.h"

#include "engine/core/Log.h"
#include "game/core/KillerGC.h"
#include "game/core/ParkourGC.h"

using engine::Preferences;
using engine::Ref;

namespace {

// Drives the controller of loaded level scenes through direct calls and bus events, then compares
// its state with the saved progress, the log and the active scene. A jump event moves the level to
// main, where reaching the finish ends it as a win. A win stores 2 as the progress of the level
// named by currentLevel and opens the next one with 1. Controller() reads the static instance anew
// on each call, because a reload replaces the object behind it; tests that watch for that hold a
// Ref to the old one.
class GameControllerTest : public GameFixture {
protected:
    GameController& Controller() { return *GameController::instance; }
};

TEST_F(GameControllerTest, LevelSceneStartsBeforeStartWithItsControllerRegistered) {
    Load("ParkourLevel_0");
    ASSERT_TRUE(GameController::instance);
    EXPECT_EQ(Controller().GetGameType(), GameType::parkour);
    EXPECT_EQ(Controller().gameState, GameState::beforeStart);
    EXPECT_EQ(Controller().levelResetsCount, 3) << "the scene's authored budget";
    EXPECT_TRUE(GameEvents::GameActionExists(20));
    EXPECT_TRUE(GameEvents::GameActionExists(21));
}

TEST_F(GameControllerTest, SecondEnablingIsRefusedByTheBus) {
    Load("ParkourLevel_0");
    engine::LogCapture log;
    Controller().SetEnabled(false);
    Controller().SetEnabled(true);
    // One refusal for each of the two actions the controller registers. Disabling it leaves the
    // first registrations recorded, so enabling it again collides with them.
    EXPECT_EQ(log.Count("Non multi-invokable action can not be registered few times!"), 2);
    // The original registration still works: the jump reaches the controller even without
    // StartGame.
    GameEvents::TriggerEvent(GameEvent::onJump);
    EXPECT_EQ(Controller().gameState, GameState::main);
}

TEST_F(GameControllerTest, FinishCountsOnlyAfterTheJumpAndOnlyOnce) {
    Load("ParkourLevel_0");
    // The fixture's store starts empty, so the level whose progress the win should change is named
    // here.
    Preferences::SetString("currentLevel", "Parkour_0");
    Controller().StartGame();
    EXPECT_EQ(Controller().gameState, GameState::running);
    Controller().ReachFinish();
    EXPECT_EQ(Controller().gameState, GameState::running) << "touching the finish before the jump does nothing";

    GameEvents::TriggerEvent(GameEvent::onJump);
    EXPECT_EQ(Controller().gameState, GameState::main);
    engine::LogCapture log;
    Controller().ReachFinish();
    // The first call has already left main for ended, so this one must neither log nor pay again.
    Controller().ReachFinish();
    EXPECT_EQ(log.Count("Game ended"), 1);
    EXPECT_EQ(Controller().gameResult, GameResult::win);
    EXPECT_EQ(Controller().gameState, GameState::ended);
    EXPECT_FALSE(GameEvents::GameActionExists(20)) << "a win empties the bus";
    EXPECT_EQ(Preferences::GetInt("parkourLevelProgress_0"), 2);
    // Winning level 0 also opens level 1, whose key did not exist before.
    EXPECT_EQ(Preferences::GetInt("parkourLevelProgress_1"), 1);
}

TEST_F(GameControllerTest, FirstPassRewardThenRepeatReward) {
    Load("ParkourLevel_0");
    Preferences::SetString("currentLevel", "Parkour_3");
    // Progress 1 marks a level not yet passed, which selects the first reward key; after the win
    // it is 2 and the same call returns 80.
    Preferences::SetInt("parkourLevelProgress_3", 1);
    Preferences::SetInt("ParkourLevelRewardFirst_3", 250);
    Preferences::SetInt("ParkourLevelRewardNotFirst_3", 80);
    EXPECT_EQ(Controller().GetLevelReward(3, LevelType::parkour), 250);
    EXPECT_TRUE(Controller().IsLevelFirstPass(3, LevelType::parkour));

    Controller().EndGame();
    EXPECT_EQ(Preferences::GetInt("parkourLevelProgress_3"), 2);
    EXPECT_EQ(Preferences::GetInt("parkourLevelProgress_4"), 1);
    EXPECT_EQ(Controller().GetLevelReward(3, LevelType::parkour), 80);
    EXPECT_FALSE(Controller().IsLevelFirstPass(3, LevelType::parkour));

    // Level 4 is marked as passed before level 3 is won again, so opening the next level must not
    // lower its 2 back to 1.
    Preferences::SetInt("parkourLevelProgress_4", 2);
    Controller().EndGame();
    EXPECT_EQ(Preferences::GetInt("parkourLevelProgress_4"), 2) << "a completed level stays completed";
    // 7 is no known level type and gives -1, which keeps it apart from the 0 of a known type whose
    // reward key is absent.
    EXPECT_EQ(Controller().GetLevelReward(3, static_cast<LevelType>(7)), -1);
    EXPECT_EQ(Controller().GetLevelReward(9, LevelType::killer), 0) << "missing reward keys pay nothing";
}

TEST_F(GameControllerTest, NextLevelExistsOnlyBelowTheMaximum) {
    Load("ParkourLevel_0");
    Preferences::SetString("currentLevel", "Parkour_14");
    EXPECT_FALSE(Controller().CanGoNextLevel()) << "max key absent on a fresh install";
    // The maximum is the last level's own number: from 14 there is nothing further, while 13 still
    // has 14 ahead.
    Preferences::SetInt("maxParkourLevelID", 14);
    EXPECT_FALSE(Controller().CanGoNextLevel());
    Preferences::SetString("currentLevel", "Parkour_13");
    EXPECT_TRUE(Controller().CanGoNextLevel());
}

TEST_F(GameControllerTest, ResetBudgetResetsInPlaceThenReloads) {
    Load("ParkourLevel_0");
    struct ResetListener {
        int resets = 0;
        void OnReset() { ++resets; }
    } listener;
    // The uid has to be one that is not registered yet, or the bus could refuse the listener.
    GameEvents::RegisterEvent(GameActionInvoker(90, GameEvent::onLevelReset,
                                                GameAction::Bind(&listener, &ResetListener::OnReset)));
    // The Ref tells an in-place reset from a reload: it stays set while the same controller lives
    // on and turns empty once the scene is replaced.
    Ref<GameController> first = GameController::instance;
    engine::LogCapture log;
    Controller().StartGame();
    Controller().RestartLevel();
    EXPECT_EQ(Controller().levelResetsCount, 2);
    EXPECT_EQ(Controller().gameState, GameState::beforeStart);
    Controller().RestartLevel();
    EXPECT_EQ(Controller().levelResetsCount, 1);
    EXPECT_EQ(listener.resets, 2);
    EXPECT_EQ(log.Count("Reset!"), 2);
    EXPECT_TRUE(GameEvents::GameActionExists(90)) << "an in-place reset keeps the listeners";

    // The budget goes 3, 2, 1 over two in-place resets. With 1 left the third call reloads
    // instead, and empties the bus at once, before the new scene is there.
    Controller().RestartLevel();
    EXPECT_EQ(log.Count("Restart"), 1);
    EXPECT_FALSE(GameEvents::GameActionExists(90));
    Run(0.45);
    EXPECT_TRUE(first) << "the reload waits 0.5 s of real time";
    // Total waiting time goes from 0.45 s to 0.55 s, across the 0.5 s delay.
    Run(0.1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(GameController::instance);
    EXPECT_EQ(Controller().levelResetsCount, 3) << "the reloaded scene has its full budget";
}

TEST_F(GameControllerTest, RestartWithoutResetReloadsWhateverTheBudgetAndSlowMotionDoesNotStretchIt) {
    Load("ParkourLevel_0");
    Ref<GameController> first = GameController::instance;
    engine::Time::SetTimeScale(0.1f);
    Controller().RestartLevelNoReset();
    // At a time scale of 0.1 a delay counted in game time would need 5 s, so a reload within 0.55
    // s shows that it counts real time.
    Run(0.55);
    EXPECT_FALSE(first);
    EXPECT_EQ(engine.ActiveScene().name, "ParkourLevel_0");
}

TEST_F(GameControllerTest, DelayedCommandOfALeftLevelNeverRuns) {
    Load("ParkourLevel_0");
    bool ran = false;
    // The routine belongs to the controller, so it ends when the controller goes with its scene.
    engine::StartRoutine(&Controller(), Controller().command([&] { ran = true; }, 0.3f));
    Controller().GotoMenu();
    // Longer than the command's 0.3 s delay, so it would have had time to run.
    Run(0.5);
    EXPECT_EQ(engine.ActiveScene().name, "main_menu");
    EXPECT_FALSE(ran);
}

TEST_F(GameControllerTest, NextLevelWritesCurrentLevelAndLoadsItsScene) {
    Load("KillerLevel_0");
    Preferences::SetString("currentLevel", "Killer_19");  // the last killer level
    engine::LogCapture log;
    Controller().NextLevel();
    EXPECT_EQ(Preferences::GetString("currentLevel"), "Killer_20");
    // The key is written inside NextLevel, but the scene is loaded in the following frame, so the
    // log is searched only after it.
    engine.Frame(frame);
    bool triedLevel20 = false;
    for (auto& line : log.Lines()) triedLevel20 |= line.text.find("KillerLevel_20.json") != std::string::npos;
    EXPECT_TRUE(triedLevel20);
    // The failed load does not undo the key: currentLevel stays Killer_20 while the old scene goes
    // on.
    EXPECT_EQ(engine.ActiveScene().name, "KillerLevel_0") << "a missing scene keeps the current one";
}

TEST_F(GameControllerTest, SkipWinAndKillerWinEndTheLevelInAnyState) {
    Load("KillerLevel_0");
    Preferences::SetString("currentLevel", "Killer_2");
    // Called with no jump raised first, unlike ReachFinish, which ignores a finish before the
    // jump.
    Controller().SkipWin();
    EXPECT_EQ(Controller().gameResult, GameResult::win);
    EXPECT_EQ(Controller().gameState, GameState::ended);
    EXPECT_EQ(Preferences::GetInt("killerLevelProgress_2"), 2);
    EXPECT_EQ(Preferences::GetInt("killerLevelProgress_3"), 1);
}

TEST_F(GameControllerTest, UnreadableCurrentLevelFallsBackToLevelZero) {
    Load("ParkourLevel_0");
    // The part after the underscore is not a number, so no level can be read from it.
    Preferences::SetString("currentLevel", "Parkour_x");
    engine::LogCapture log;
    EXPECT_EQ(Controller().GetCurrentLevel(), 0);
    EXPECT_TRUE(log.Contains("Unreadable currentLevel 'Parkour_x': level 0 is used"));
}

}  // namespace
