// Clips by resource path, sources keeping their state without a device, and real output
// through OpenAL Soft's loopback device.
#include <gtest/gtest.h>

#include <fstream>

#include "WavFiles.h"
#include "tests/TempFolder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Each test gets its own content and generated folders with short tones. No audio system is added
// here, so sources run without a device unless a test adds one.
class AudioTest : public ::testing::Test {
protected:
    // The impacts are written out of order and spread over both roots, so a bank is right only if
    // it is merged and sorted. The text file must not turn up in it.
    AudioTest() {
        Resources::SetRoots(folder.Path() / "content", folder.Path() / "generated");
        audio_test::WriteWav(folder.Path() / "generated/Sounds/beep.wav", 0.5f);
        audio_test::WriteWav(folder.Path() / "generated/Sounds/impacts/impact_2.wav", 0.1f);
        audio_test::WriteWav(folder.Path() / "generated/Sounds/impacts/impact_1.wav", 0.2f);
        audio_test::WriteWav(folder.Path() / "content/Sounds/impacts/impact_3.wav", 0.3f);
        std::ofstream(folder.Path() / "generated/Sounds/impacts/notes.txt") << "not a sound";
    }
    // The roots are static and outlive the fixture, so the game's own folders are put back for the
    // tests that follow.
    ~AudioTest() override { Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR); }

    // A path that does not load leaves the source with a null clip, which one test relies on.
    AudioSource* Source(const char* clip) {
        auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
        source->clip = AudioClip::Load(clip);
        return source;
    }
    // Steps whole frames until the time is covered. The small margin keeps rounding in the sum
    // from adding a frame: 0.06 s gives three frames of 0.02.
    void Run(double seconds, double frame = 0.02) {
        for (double t = 0; t < seconds - 1e-9; t += frame) engine.Frame(frame);
    }

    // Declared before the engine, so it is destroyed after it.
    engine::test::TempFolder folder;
    Engine engine;
};

TEST_F(AudioTest, ClipsLoadByResourcePathAndFolder) {
    auto clip = AudioClip::Load("Sounds/beep");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 0.5f, 1e-3);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_NEAR(clip->Peak(), 0.5f, 0.01f);
    // Compares the pointers: the second load has to return the same clip object.
    EXPECT_EQ(AudioClip::Load("Sounds/beep"), clip);  // loaded once

    auto bank = AudioClip::LoadAll("Sounds/impacts");
    ASSERT_EQ(bank.size(), 3u);  // both folders, sounds only, by name
    EXPECT_EQ(bank[0]->name, "Sounds/impacts/impact_1");
    EXPECT_EQ(bank[1]->name, "Sounds/impacts/impact_2");
    EXPECT_EQ(bank[2]->name, "Sounds/impacts/impact_3");
    EXPECT_TRUE(AudioClip::LoadAll("Sounds/screams").empty());
}

TEST_F(AudioTest, MissingOrBrokenClipsLogAndLoadAsNothing) {
    // Starts like a WAV file but holds no valid header, so the file is found and then fails to
    // decode.
    std::ofstream(folder.Path() / "generated/Sounds/broken.wav") << "RIFF garbage";
    LogCapture log;
    EXPECT_FALSE(AudioClip::Load("Sounds/nothing"));
    EXPECT_TRUE(log.Contains("Sound not found: Sounds/nothing"));
    EXPECT_FALSE(AudioClip::Load("Sounds/broken"));
    // One line for each of the two failed loads.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(AudioClip::LoadAll("Sounds/../../outside").empty());
    EXPECT_TRUE(log.Contains("Sound folder outside the resources: Sounds/../../outside"));
    // Playing nothing is harmless.
    AudioSource* source = Source("Sounds/nothing");
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->IsPlaying());
}

// After 0.3 s the fast source has run 0.6 s of its 0.5 s clip. If the time scale of 0.2 counted,
// it would be at 0.12 s and still playing.
TEST_F(AudioTest, WithoutADeviceSourcesKeepTimeInRealSecondsTimesPitch) {
    AudioSource* once = Source("Sounds/beep");
    AudioSource* fast = Source("Sounds/beep");
    fast->pitch = 2;
    AudioSource* looped = Source("Sounds/beep");
    looped->loop = true;
    engine.Frame(0.02);
    for (auto* s : {once, fast, looped}) s->Play();
    Time::SetTimeScale(0.2f);  // slow motion does not slow sound
    Run(0.3);
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_FALSE(fast->IsPlaying());  // 0.5 s at double speed
    Run(0.24);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(looped->IsPlaying());
    // 0.54 s in a loop of 0.5 s leaves 0.04; the tolerance allows for one frame more or less.
    EXPECT_NEAR(looped->PlayTime(), 0.04f, 0.021f);  // wrapped round

    looped->Stop();
    EXPECT_FALSE(looped->IsPlaying());
}

// Play is never called, so IsPlaying has to count one-shots too. The 0.1 s clip is still heard at
// 0.06 s and over at 0.12 s.
TEST_F(AudioTest, OneShotsPlayOverTheSourceAndEndWithTheirClip) {
    AudioSource* source = Source("Sounds/beep");
    engine.Frame(0.02);
    source->PlayOneShot(AudioClip::Load("Sounds/impacts/impact_2"));  // 0.1 s
    EXPECT_TRUE(source->IsPlaying());
    Run(0.06);
    EXPECT_TRUE(source->IsPlaying());
    Run(0.06);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, VolumeIsLimitedToZeroToOne) {
    AudioSource* source = Source("Sounds/beep");
    for (auto [set, expected] : {std::pair{1.8f, 1.0f}, std::pair{-0.5f, 0.0f}, std::pair{0.05f, 0.05f}}) {
        source->SetVolume(set);
        EXPECT_FLOAT_EQ(source->Volume(), expected);
    }
}

TEST_F(AudioTest, DisablingASourceStopsIt) {
    AudioSource* source = Source("Sounds/beep");
    // Looping, so the sound can not end by itself; the check without a frame in between shows that
    // it stops at once.
    source->loop = true;
    engine.Frame(0.02);
    source->Play();
    source->sceneObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

int PeakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    // Widened to int first, because -32768 has no positive counterpart in 16 bits.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST_F(AudioTest, LoopbackOutputCarriesTheSoundAtItsVolume) {
    auto* output = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::loopback));
    ASSERT_TRUE(output->HasOutput());
    AudioSource* source = Source("Sounds/beep");
    engine.Frame(0.02);
    constexpr int dither = 64;  // the mixer's noise floor
    EXPECT_LT(PeakOf(output->RenderSamples(2048)), dither);  // nothing playing

    source->Play();
    // The tone peaks at half of full scale, about 16000, so 3000 leaves the mixer plenty of room
    // to attenuate.
    int loud = PeakOf(output->RenderSamples(4096));
    EXPECT_GT(loud, 3000);
    source->SetVolume(0.1f);
    output->RenderSamples(2048);  // let the gain change settle
    int quiet = PeakOf(output->RenderSamples(2048));
    EXPECT_GT(quiet, dither);
    // A volume of 0.1 should give about a tenth; a quarter is the limit, to leave a margin.
    EXPECT_LT(quiet, loud / 4);
    source->SetVolume(0);
    output->RenderSamples(2048);
    EXPECT_LT(PeakOf(output->RenderSamples(2048)), dither);
    source->Stop();
}

}  // namespace
