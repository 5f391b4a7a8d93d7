#pragma once
// The process-wide sound service: the looping background music, fire-and-forget sounds,
// clips by name under "Sounds/", the three interface presets and the impact and scream banks
// handed out in rotation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/camera_sound/SoundPlaySettings.h"

namespace engine {
struct Scene;
}

class SoundManager : public engine::Component {
public:
    // The live manager; created on its own persistent object "SoundManager" when there is none.
    static SoundManager* instance();

    engine::Ref<engine::AudioSource> audioSource;  // the music player
    float defaultSoundValue = 0.1f;                 // music volume at a music setting of 1

    // Plays the clip once on a free player of the manager's pool (made with the manager, so a
    // crowd's hits cost no new object); with every player busy the pool grows by one, so no
    // sound is ever cut off for another. A scene change cuts off the sounds the scene started.
    static void PlaySound(const SoundPlaySettings& s);
    // Players made with the pool: three times the most sounds at once of the levels' kept
    // winning runs (10, in a parkour level's TNT chain); a crowd of 100 figures needs more.
    static constexpr size_t soundPlayersCount = 32;
    // The sounds started so far by the live manager, and the players of the last `count` of
    // them (at most the pool's), oldest first: what tests and tools ask of them.
    static uint64_t SoundsPlayed();
    static std::vector<engine::AudioSource*> RecentSounds(size_t count);
    static size_t PlayersCount();
    // The clip "Sounds/" + name; null when absent.
    static std::shared_ptr<engine::AudioClip> GetResourcesClip(const std::string& name);

    static SoundPlaySettings clickSoundPreset();
    static SoundPlaySettings purchaseSoundPreset();
    static SoundPlaySettings wooshSoundPreset();

    static const std::vector<std::shared_ptr<engine::AudioClip>>& impactSounds();
    static const std::vector<std::shared_ptr<engine::AudioClip>>& screamSounds();
    // Reads both banks now, so that a ragdoll's first hit in play finds them in memory.
    static void LoadBanks();
    // Each read returns the next index into its bank and advances the rotation.
    static int currentImpactSoundID();
    static int currentScreamSoundID();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        f.Add("defaultSoundValue", &SoundManager::defaultSoundValue);
    }

private:
    static inline engine::Ref<SoundManager> _instance;
    static inline std::vector<std::shared_ptr<engine::AudioClip>> _impactSounds;
    static inline int _currentImpactSoundID = 0;
    static inline std::vector<std::shared_ptr<engine::AudioClip>> _screamSounds;
    static inline int _currentScreamSoundID = 0;

    struct Player {
        engine::Ref<engine::AudioSource> source;  // enabled while it plays
        uint64_t started = 0;                     // the play's number: the smallest is the oldest
        const engine::Scene* scene = nullptr;     // the scene its sound belongs to
    };
    void MakePlayers();
    void AddPlayer();
    Player& FreePlayer();
    // Disables the players whose clip is over or whose scene is gone (that cuts them off).
    void PutAwayPlayers();

    engine::Ref<engine::SceneObject> sceneMarker;
    std::vector<Player> players;
    size_t busyPlayers = 0;
    uint64_t plays = 0;
};
