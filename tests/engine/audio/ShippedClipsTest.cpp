// Every clip the game names plays: it loads through the engine, lasts a plausible time and
// comes out of the output audibly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"

using namespace engine;

namespace {

// The bounds are in seconds and inclusive. They are wide on purpose: they catch a truncated or
// wrong file, not a small change in length.
struct ClipCase {
    std::string name;
    float minSeconds;
    float maxSeconds;
};

TEST(ShippedClips, EveryNamedSoundLoadsAndPlaysAudibly) {
    // Uses the game's real folders, so the clips have to be in place when this test runs.
    Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
    Engine engine;
    auto* output = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::loopback));
    ASSERT_TRUE(output->HasOutput());
    auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    std::vector<ClipCase> cases{{"background_music", 20, 45}, {"click", 0.02f, 1}, {"purchase", 0.1f, 3},
                                {"woosh_noise", 0.1f, 3},     {"explosion", 0.3f, 5}, {"slowmotion_in", 0.1f, 4},
                                {"slowmotion_out", 0.1f, 4},  {"saw_loop", 0.2f, 10}, {"coin_roll_tick", 0.01f, 1},
                                {"coin_win", 0.1f, 4},        {"case_roll_click", 0.01f, 1}, {"box_crack", 0.05f, 3},
                                {"drum_roll", 0.3f, 6},       {"jump", 0.05f, 2},  {"spring", 0.05f, 2},
                                {"zipline", 0.1f, 10},        {"grab", 0.02f, 2}};
    for (int i = 1; i <= 6; ++i) cases.push_back({"impacts/impact_" + std::to_string(i), 0.02f, 2});
    for (int i = 1; i <= 4; ++i) cases.push_back({"screams/scream_" + std::to_string(i), 0.2f, 4});
    for (const ClipCase& c : cases) {
        // Adds the clip's name to each failure inside the loop.
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::Load("Sounds/" + c.name);
        // A clip that does not load ends the whole test here, since the lines below read from it.
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->Length(), c.minSeconds);
        EXPECT_LE(clip->Length(), c.maxSeconds);
        EXPECT_GT(clip->Peak(), 0.2f);
        source->clip = clip;
        source->Play();
        // One second at most, so the music is heard only at its start, while a clip of 0.02 s gets
        // 882 frames. Both the file's own peak and the rendered one are checked.
        int frames = static_cast<int>(44100 * std::min(clip->Length(), 1.0f));
        int peak = 0;
        for (int16_t s : output->RenderSamples(frames)) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 2000);
        // Stopped before the next clip, whose peak would otherwise include this one.
        source->Stop();
    }
    // The folders must hold exactly the numbered clips listed above, no more and no fewer.
    EXPECT_EQ(AudioClip::LoadAll("Sounds/impacts").size(), 6u);
    EXPECT_EQ(AudioClip::LoadAll("Sounds/screams").size(), 4u);
}

}  // namespace
