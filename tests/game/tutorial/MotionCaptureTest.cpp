// Motion capture and playback on two small holders driven by the keypad keys, and the trailer
// aid's keypad start and outfit parade on the first parkour level.
#include "tests/LevelFixture.h"

#include "engine/render/Input.h"
#include "engine/render/InputSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ragdoll/IOutfitLimbsHolder.h"
#include "game/ragdoll/OutfitManager.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/StickmanMotionCapture.h"
#include "game/ragdoll/TrailerHelper.h"

namespace {

// A figure of two attachment points, each with a sprite.
struct TwoPoints : engine::Component, IOutfitLimbsHolder {
    // The pointers refer to transforms of child objects that the engine owns. Figure fills the
    // list in index order, and snapshot entry i belongs to points[i].
    std::vector<engine::Transform*> points;
    std::vector<engine::Transform*> GetLimbs() override { return points; }
    int GetLimbID(const engine::Transform*) override { return -1; }
};

// Presses a key in the frame's input phase, after the input system has polled.
struct KeyPress : engine::EngineSystem {
    engine::InputSystem* input = nullptr;
    std::optional<engine::Key> pending;
    void BeginFrame() override {
        if (!pending) return;
        // Down and up go into the same frame, so the press is seen once and the key isn't held
        // afterwards. Clearing pending keeps it from repeating in the next frame.
        input->State().KeyDown(*pending);
        input->State().KeyUp(*pending);
        pending.reset();
    }
};

// Three figures share one recorder: the animated one is captured first, the ragdoll after a jump,
// and the ghost plays the result back. Tests either capture through the keys or put snapshots
// straight into the recorder's list.
class MotionCaptureTest : public LevelFixture {
protected:
    MotionCaptureTest() {
        keys = engine.AddSystem(std::make_unique<KeyPress>());
        keys->input = systems.input;
        animated = Figure("animated");
        ragdoll = Figure("ragdoll");
        ghost = Figure("ghost");
        engine::SceneObject* recorder = engine.CreateObject("recorder");
        smc = recorder->AddComponent<StickmanMotionCapture>();
        // The three targets are set before the constructor's first frame, so that they are already
        // there when OnStart runs.
        smc->captureTargetGO = &animated->sceneObject();
        smc->secondCaptureTargetGO = &ragdoll->sceneObject();
        smc->playbackTargetGO = &ghost->sceneObject();
        engine.Frame(frame);  // OnStart
    }
    TwoPoints* Figure(const std::string& name) {
        engine::SceneObject* root = engine.CreateObject(name);
        auto* holder = root->AddComponent<TwoPoints>();
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject* point = engine.CreateObject(name + std::to_string(i));
            // The points hang below the figure's root, and each gets a sprite because playback
            // also changes the sprites' alpha.
            point->SetParent(root);
            point->AddComponent<engine::SpriteRenderer>();
            holder->points.push_back(&point->transform);
        }
        return holder;
    }
    // The key takes effect in the frame run here. Callers must count that frame: after
    // Press(Keypad9) counter value 0 has already been applied.
    void Press(engine::Key key) {
        keys->pending = key;
        engine.Frame(frame);
    }
    // Three snapshots with the first point at x = 0, 10, 20.
    void RecordThree() {
        // Filling the list directly skips the capture, so playback tests don't depend on capture
        // timing.
        for (float x : {0.0f, 10.0f, 20.0f}) smc->frames.push_back(Snapshot(x));
    }
    static SMCFrame Snapshot(float x) {
        SMCFrame f;
        for (int i = 0; i < 2; ++i) {
            WorldTransformInfo info;
            // The y value is the point's index, so the two entries of a snapshot stay
            // distinguishable while both share x.
            info.worldPosition = {x, static_cast<float>(i), 0};
            f.limbsInfos.push_back(info);
        }
        return f;
    }
    float GhostX() const { return ghost->points[0]->Position().x; }

    KeyPress* keys = nullptr;
    TwoPoints *animated = nullptr, *ragdoll = nullptr, *ghost = nullptr;
    StickmanMotionCapture* smc = nullptr;
};

TEST_F(MotionCaptureTest, ThreeSnapshotsPlayCounterValuesZeroToFiveThenStopOrLoop) {
    for (bool loop : {false, true}) {
        smc->frames.clear();
        RecordThree();
        smc->loopPlayback = loop;
        // The second pass reuses the recorder, so the counter has to start from 0 again, just as
        // the list is cleared and refilled.
        smc->currentPlaybackFrame = 0;
        Press(engine::Key::Keypad9);  // playback begins in this frame: counter value 0
        std::vector<float> xs{GhostX()};
        for (int i = 1; i <= 5; ++i) {
            engine.Frame(frame);
            xs.push_back(GhostX());
        }
        // Counter value i lies i/5 of the way from x = 0 to x = 10, so value 3 gives 6. The third
        // snapshot at x = 20 isn't reached.
        EXPECT_EQ(xs, (std::vector<float>{0, 2, 4, 6, 8, 10})) << "five steps towards snapshot 1, then it exactly";
        engine.Frame(frame);  // counter value 6: the end, nothing applied
        EXPECT_FLOAT_EQ(GhostX(), 10);
        EXPECT_EQ(smc->state, loop ? SMCState::playback : SMCState::none);
        // The counter returns to 0 whether playback stops or loops, so the next frame of a loop
        // applies snapshot 0.
        EXPECT_EQ(smc->currentPlaybackFrame, 0);
        if (loop) {
            engine.Frame(frame);
            EXPECT_FLOAT_EQ(GhostX(), 0) << "a loop starts again at snapshot 0";
            Press(engine::Key::Keypad8);
            EXPECT_EQ(smc->state, SMCState::none) << "key 8 stops a playback";
        }
    }
}

TEST_F(MotionCaptureTest, FewerThanTwoSnapshotsPlayNothing) {
    smc->frames.push_back(Snapshot(5));
    // A position away from the snapshot's x = 5 makes an unwanted application visible.
    ghost->points[0]->SetPosition({-3, 0, 0});
    Press(engine::Key::Keypad9);
    EXPECT_FLOAT_EQ(GhostX(), -3);
    EXPECT_EQ(smc->state, SMCState::none);
}

TEST_F(MotionCaptureTest, CaptureFollowsTheRagdollAfterTheJumpWithoutAGapAndIgnoresKey9) {
    // With a persistence of 2, snapshots fall on frame counts 0, 2 and 4. The frames below are
    // arranged around those counts.
    smc->framePercistence = 2;
    Press(engine::Key::Keypad7);  // snapshot 0 in this frame
    animated->points[0]->SetPosition({1, 0, 0});
    engine.Frame(frame);
    engine.Frame(frame);  // snapshot 1 of the animated figure
    // This frame has count 3 and takes no snapshot. It still counts, which is why the next
    // snapshot follows one frame later.
    Press(engine::Key::Keypad9);
    EXPECT_EQ(smc->state, SMCState::capture) << "key 9 while capturing does nothing";
    ragdoll->points[0]->SetPosition({7, 0, 0});
    // The jump switches the source from the animated figure to the ragdoll without restarting the
    // count, so the snapshot at count 4 is due in the next frame.
    GameEvents::Raise(GameEvents::OnJump);
    engine.Frame(frame);  // snapshot 2, now of the ragdoll
    engine.Frame(frame);
    Press(engine::Key::Keypad8);
    EXPECT_EQ(smc->state, SMCState::none);
    ASSERT_EQ(smc->frames.size(), 3u);
    EXPECT_FLOAT_EQ(smc->frames[1].limbsInfos[0].worldPosition.x, 1);
    EXPECT_FLOAT_EQ(smc->frames[2].limbsInfos[0].worldPosition.x, 7);
    // Six frames were counted, 0 to 5. The frame in which key 8 stops the capture adds none.
    EXPECT_EQ(smc->currentFrame, 6) << "the frame count runs on across the jump";
}

TEST_F(MotionCaptureTest, APlaybackFadesTheSpritesAlongTheCurve) {
    RecordThree();
    smc->limbsAlphaCurve = engine::AnimationCurve({{0, 0}, {1, 1}});
    Press(engine::Key::Keypad9);
    engine.Frame(frame);
    engine.Frame(frame);  // counter value 2 of 3 snapshots x 5 frames
    auto* sprite = ghost->points[1]->Owner().GetComponent<engine::SpriteRenderer>();
    // The expected alpha is taken from the curve itself, so the test doesn't assume a straight
    // line between the two keys. The time is 2 / (3 x 5), about 0.133.
    EXPECT_NEAR(sprite->color.a, smc->limbsAlphaCurve.Evaluate(2.0f / 15), 1e-5);
}

TEST_F(MotionCaptureTest, TheSavedRecordingReadsBackAsTheSceneField) {
    RecordThree();
    // One rotation differs from the default, so the round trip has to carry rotations as well as
    // positions, each to its own limb.
    smc->frames[1].limbsInfos[1].worldRotation = engine::RotationZ(30);
    std::vector<SMCFrame> read;
    engine::LoadContext context;
    // The JSON goes through the same kind of field reader that loads scene data, so a recording
    // can be stored as a scene field without conversion.
    ASSERT_TRUE(engine::ReadField(smc->FramesJson(), read, context));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_FLOAT_EQ(read[2].limbsInfos[0].worldPosition.x, 20);
    EXPECT_NEAR(engine::AngleOf(read[1].limbsInfos[1].worldRotation), 30, 1e-3);
}

class TrailerHelperTest : public LevelFixture {};

TEST_F(TrailerHelperTest, Keypad9RunsTheFigureAndParadesThirteenOutfitsEndingOnPreset12) {
    Load("ParkourLevel_0");
    auto* keys = engine.AddSystem(std::make_unique<KeyPress>());
    keys->input = systems.input;
    auto* helper = engine.CreateObject("Trailer")->AddComponent<TrailerHelper>();
    helper->playerController = PlayerController::instance.get();
    OutfitManager& outfits = *PlayerController::instance->outfitManager;
    // Starting from -1 makes the switch to preset 0 count as a change; otherwise the first outfit
    // could go unnoticed.
    outfits.currentPreset = -1;
    engine.Frame(frame);

    // Frames of 10 ms: the 70 ms steps fall on frames, as the timings are stated.
    constexpr double tick = 0.01;
    keys->pending = engine::Key::Keypad9;
    engine.Frame(tick);
    // Times are measured from the end of the frame that took the key press.
    double start = engine::Time::GameTime();
    EXPECT_EQ(Level().gameState, GameState::beforeStart) << "the controller is passed by";
    std::vector<std::pair<int32_t, double>> changes;
    // 300 frames of 10 ms cover 3 seconds, well past the last expected change at 2.41, so a
    // fourteenth outfit would be counted too.
    for (int i = 0; i < 300; ++i) {
        int32_t before = outfits.currentPreset;
        engine.Frame(tick);
        if (outfits.currentPreset != before) changes.push_back({outfits.currentPreset, engine::Time::GameTime() - start});
    }
    ASSERT_EQ(changes.size(), 13u);
    EXPECT_EQ(changes.front().first, 0);
    EXPECT_NEAR(changes.front().second, 1.57, tick / 2);
    EXPECT_EQ(changes.back().first, 12);
    // Twelve steps of 0.07 s after the first change at 1.57 s give 1.57 + 0.84 = 2.41 s. Half a
    // frame of tolerance pins each time to one frame.
    EXPECT_NEAR(changes.back().second, 2.41, tick / 2);
}

}  // namespace
