#pragma once
// The process-wide sound service: the looping background music, fire-and-forget sounds,
// clips by name under "Sounds/", the three interface presets and the impact and scream banks
// handed out in rotation.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/camera_sound/SoundPlaySettings.h"

class SoundManager : public engine::Component {
public:
    // The live manager; created on its own persistent object "SoundManager" when there is none.
    static SoundManager* instance();

    engine::Ref<engine::AudioSource> audioSource;  // the music player
    float defaultSoundValue = 0.1f;                 // music volume at a music setting of 1

    // Plays the clip once on a fresh "SoundPlayer" object of the current scene, destroyed
    // half a second after the clip ends.
    static void PlaySound(const SoundPlaySettings& s);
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

    engine::Ref<engine::SceneObject> sceneMarker;
};
