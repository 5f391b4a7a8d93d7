// The sound service: music at the music setting, presets at the interface setting, one-shot
// sounds from the manager's pool of players, banks in rotation, one manager across scene loads.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/Registration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneLoader.h"
#include "game/camera_sound/SoundManager.h"

using namespace engine;

namespace {

// Shared ground for the sound tests. Each test gets its own Engine, content roots and in-memory
// preferences, then steps time by hand with engine.Frame or Run, since loads and playback progress
// only show once frames have run. The tests reach the sound service through SoundManager's static
// calls and check the AudioSource players it hands back.
class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
        Preferences::OpenInMemory();
        RegisterAllComponents();  // the scenes loaded here are the shipped ones
        // A fixed seed makes draws from Random repeat from run to run.
        Random::Seed(7);
        engine.buildList = SceneBuilder::ReadBuildList();
        engine.SetSceneFactory(SceneBuilder::BuildScene);
    }
    void Run(double seconds) {
        // The small margin absorbs rounding in the summed frame times. Run(0.1) is six frames: t
        // then stands at about 0.1, and without the margin a sum just below it would add a
        // seventh.
        for (double t = 0; t < seconds - 1e-9; t += frame) engine.Frame(frame);
    }
    static constexpr double frame = 1.0 / 60;
    Engine engine;
};

TEST_F(SoundManagerTest, MusicPlaysLoopedAtTheMusicSetting) {
    // A setting of -1 stands for a key that was never written, so the first case checks the
    // default volume, 0.05. A stored 1 gives 0.1, the loudest the music is expected to be here.
    for (auto [setting, expected] : {std::pair{-1.0f, 0.05f}, std::pair{1.0f, 0.1f}, std::pair{0.0f, 0.0f}}) {
        SCOPED_TRACE(setting);
        Preferences::OpenInMemory();
        if (setting >= 0) Preferences::SetFloat("musicVolume", setting);
        SoundManager* manager = SoundManager::instance();
        EXPECT_EQ(SoundManager::instance(), manager);
        // Living in the persistent scene is what keeps the manager out of reach of scene loads.
        EXPECT_EQ(manager->sceneObject().OwningScene(), &engine.PersistentScene());
        engine.Frame(frame);
        ASSERT_TRUE(manager->audioSource);
        EXPECT_FLOAT_EQ(manager->audioSource->Volume(), expected);
        EXPECT_TRUE(manager->audioSource->loop);
        EXPECT_TRUE(manager->audioSource->IsPlaying());  // silent at 0, but playing
        ASSERT_TRUE(manager->audioSource->clip);
        EXPECT_EQ(manager->audioSource->clip->name, "Sounds/background_music");
        engine.Destroy(&manager->sceneObject());  // the next setting gets a fresh manager
        engine.Frame(frame);
    }
}

TEST_F(SoundManagerTest, OneManagerSurvivesSceneLoadsWithoutRestartingTheMusic) {
    engine.LoadScene("main_menu");
    Run(0.1);
    SoundManager* manager = SoundManager::instance();
    Run(1);
    float before = manager->audioSource->PlayTime();
    engine.LoadScene("main_menu");
    Run(0.5);
    engine.LoadScene("render_showcase");
    Run(0.5);
    EXPECT_EQ(engine.FindObjectsOfType<SoundManager>(true).size(), 1u);
    EXPECT_EQ(SoundManager::instance(), manager);
    // Both loads together span about 1 s of frames, so the play time must grow by nearly that
    // much; 0.9 leaves a little slack. Music restarted by the second load would stand at only
    // about 0.5 s.
    EXPECT_GT(manager->audioSource->PlayTime(), before + 0.9f);  // still the same play

    // Music stopped in a scene starts again with the next one.
    manager->audioSource->Stop();
    // Frames alone must not bring the music back; only the load that follows does.
    Run(0.1);
    EXPECT_FALSE(manager->audioSource->IsPlaying());
    engine.LoadScene("main_menu");
    Run(0.1);
    EXPECT_TRUE(manager->audioSource->IsPlaying());
}

struct PresetCase {
    const char* name;
    // Held as a function, not as ready settings, because the volume follows the preference and the
    // pitch is drawn anew on each call.
    SoundPlaySettings (*preset)();
    const char* clip;
    float volume;       // at an interface setting of 1
    float pitchFrom, pitchTo;
};

TEST_F(SoundManagerTest, PresetsScaleWithTheInterfaceSettingAndPlayersClampToOne) {
    const PresetCase cases[] = {
        {"click", SoundManager::clickSoundPreset, "Sounds/click", 0.05f, 0.8f, 1.3f},
        {"purchase", SoundManager::purchaseSoundPreset, "Sounds/purchase", 1.8f, 1.2f, 1.7f},
        {"woosh", SoundManager::wooshSoundPreset, "Sounds/woosh_noise", 2.0f, 0.8f, 1.4f},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings above 1 count as 1: at 3 the purchase preset still gives 1.8, not 5.4. Below
        // that the scale is linear, so 0.5 gives 0.9.
        for (auto [setting, scale] : {std::pair{1.0f, 1.0f}, std::pair{0.0f, 0.0f}, std::pair{3.0f, 1.0f},
                                      std::pair{0.5f, 0.5f}}) {
            Preferences::SetFloat("interfaceVolume", setting);
            SoundPlaySettings s = c.preset();
            EXPECT_FLOAT_EQ(s.volume, c.volume * scale);
            ASSERT_TRUE(s.sound);
            EXPECT_EQ(s.sound->name, c.clip);
        }
        // Both start outside every pitch range in the table, so the first draw replaces them.
        float low = 10, high = 0;
        // Enough draws to come near both ends. With evenly spread pitches the last 0.05 of click's
        // range is a tenth of it, and missing it 300 times in a row is practically impossible.
        for (int i = 0; i < 300; ++i) {
            float pitch = c.preset().pitch;
            low = std::min(low, pitch);
            high = std::max(high, pitch);
        }
        EXPECT_GE(low, c.pitchFrom);
        EXPECT_LE(high, c.pitchTo);
        EXPECT_LT(low, c.pitchFrom + 0.05f);  // the whole range is used
        EXPECT_GT(high, c.pitchTo - 0.05f);
    }

    // The loop above leaves the setting at 0.5, which would halve the volumes expected below.
    Preferences::SetFloat("interfaceVolume", 1);
    engine.Frame(frame);
    SoundManager::PlaySound(SoundManager::clickSoundPreset());
    SoundManager::PlaySound(SoundManager::purchaseSoundPreset());
    // Recent sounds come oldest first: the click is players[0], the purchase players[1].
    auto players = SoundManager::RecentSounds(2);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_FLOAT_EQ(players[0]->Volume(), 0.05f);
    EXPECT_FLOAT_EQ(players[1]->Volume(), 1.0f);  // 1.8 plays at full volume
}

TEST_F(SoundManagerTest, SoundsPlayFromThePoolAndWhenAllAreBusyItGrows) {
    engine.LoadScene("render_showcase");
    engine.Frame(frame);
    SoundManager* manager = SoundManager::instance();
    engine.Frame(frame);
    // Counted once the manager exists, so that a later difference could only come from playing the
    // sound.
    const size_t roots = engine.ActiveScene().roots.size();
    // The order is pitch, volume, clip.
    SoundPlaySettings s{1.1f, 0.7f, SoundManager::GetResourcesClip("explosion")};
    ASSERT_TRUE(s.sound);
    SoundManager::PlaySound(s);
    EXPECT_EQ(SoundManager::SoundsPlayed(), 1u);
    auto played = SoundManager::RecentSounds(1);
    ASSERT_EQ(played.size(), 1u);
    AudioSource& first = *played[0];
    EXPECT_EQ(&first.sceneObject(), &manager->sceneObject()) << "no new object";
    EXPECT_EQ(engine.ActiveScene().roots.size(), roots);
    EXPECT_EQ(first.clip, s.sound);
    EXPECT_FLOAT_EQ(first.pitch, 1.1f);
    EXPECT_FLOAT_EQ(first.Volume(), 0.7f);
    EXPECT_TRUE(first.IsPlaying());
    // Pitch also sets the playing speed, so a clip of 1.1 s is over after 1 s at pitch 1.1. The
    // extra 0.05 s gives the player three frames to be put away.
    Run(s.sound->Length() / 1.1f + 0.05);
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_FALSE(first.Enabled()) << "put away once its clip is over";

    // Every player busy: the next sound gets a new player and cuts nothing off.
    for (size_t i = 0; i < SoundManager::soundPlayersCount; ++i) {
        // The pitches 1, 1.01, 1.02 and so on tell the players apart afterwards. No frame runs
        // inside the loop, so none of these sounds can end before the pool is full.
        s.pitch = 1 + 0.01f * static_cast<float>(i);
        SoundManager::PlaySound(s);
    }
    // The player used for the first sound is free again and is taken once more, so the pool has
    // not grown yet.
    EXPECT_EQ(SoundManager::PlayersCount(), SoundManager::soundPlayersCount);
    s.pitch = 0.5f;
    SoundManager::PlaySound(s);
    EXPECT_EQ(SoundManager::PlayersCount(), SoundManager::soundPlayersCount + 1);
    auto busy = SoundManager::RecentSounds(SoundManager::soundPlayersCount + 1);
    ASSERT_EQ(busy.size(), SoundManager::soundPlayersCount + 1);
    for (AudioSource* player : busy) EXPECT_TRUE(player->IsPlaying());
    EXPECT_FLOAT_EQ(busy.back()->pitch, 0.5f);
    EXPECT_FLOAT_EQ(busy.front()->pitch, 1.0f) << "the oldest plays on";
    // Plays are counted, not players: the first sound, one for each pooled player, and the extra
    // one.
    EXPECT_EQ(SoundManager::SoundsPlayed(), 2 + SoundManager::soundPlayersCount);

    // A scene change cuts off the old scene's sounds; the new scene's play on.
    engine.LoadScene("main_menu");
    engine.Frame(frame);  // the load takes effect at the end of this frame
    SoundManager::PlaySound(s);
    AudioSource* fresh = SoundManager::RecentSounds(1)[0];
    engine.Frame(frame);
    // The new sound may reuse one of the old players, so that one is expected to play and the
    // others to be silent.
    for (AudioSource* player : busy) EXPECT_EQ(player->IsPlaying(), player == fresh);
    EXPECT_TRUE(fresh->IsPlaying());

    EXPECT_FALSE(SoundManager::GetResourcesClip("no_such_sound"));
}

TEST_F(SoundManagerTest, APooledSoundIsHeardOnTheOutput) {
    // The engine takes ownership of the system; the returned pointer serves to read back what was
    // mixed. Loopback lets the test inspect samples without listening to a device.
    auto* output = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::loopback));
    ASSERT_TRUE(output->HasOutput());
    SoundManager::instance();
    engine.Frame(frame);  // the music starts, quietly
    auto peak = [&] {
        int high = 0;
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        for (int16_t sample : output->RenderSamples(4096)) high = std::max(high, std::abs(static_cast<int>(sample)));
        return high;
    };
    int music = peak();
    SoundManager::PlaySound(SoundPlaySettings{1, 1, SoundManager::GetResourcesClip("explosion")});
    // The floor of 64 keeps the check meaningful when the music is nearly silent: a music peak of
    // 0 still demands more than 256, a peak of 100 more than 400.
    EXPECT_GT(peak(), 4 * std::max(music, 64)) << "music alone peaks at " << music;
}

TEST_F(SoundManagerTest, BanksHandOutTheirClipsInRotation) {
    const auto& impacts = SoundManager::impactSounds();
    const auto& screams = SoundManager::screamSounds();
    ASSERT_EQ(impacts.size(), 6u);
    ASSERT_EQ(screams.size(), 4u);
    EXPECT_EQ(impacts[0]->name, "Sounds/impacts/impact_1");
    for (auto [next, size] : {std::pair{&SoundManager::currentImpactSoundID, impacts.size()},
                              std::pair{&SoundManager::currentScreamSoundID, screams.size()}}) {
        // The rotation is taken up wherever it stands, so the test does not depend on earlier
        // draws.
        int first = next();
        // Two full laps, to cover the wrap. With six clips and a first index of 4, the next calls
        // must give 5, 0, 1 and so on.
        for (size_t i = 1; i <= 2 * size; ++i) EXPECT_EQ(next(), static_cast<int>((first + i) % size));
    }
}

}  // namespace
