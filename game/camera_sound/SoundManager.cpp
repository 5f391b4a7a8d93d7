/*
 * Plays one-shot sounds from a pool of audio sources, beside a separate looping source for music.
 * PlaySound creates the manager if there is none, takes a disabled source, enables it and stamps
 * it with a running number and the active scene. Each update disables the sources whose clip ended
 * or whose scene is no longer active, which frees them for reuse. Presets and banks work without a
 * live manager, since what they use is static.
 */
#include "game/camera_sound/SoundManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"

namespace {

float InterfaceVolume() { return std::clamp(engine::Preferences::GetFloat("interfaceVolume", 1), 0.0f, 1.0f); }

SoundPlaySettings Preset(const char* clip, float volume, float pitchFrom, float pitchTo) {
    SoundPlaySettings s;
    s.sound = SoundManager::GetResourcesClip(clip);
    s.volume = InterfaceVolume() * volume;
    // The range is an offset around normal pitch: -0.2 to 0.3 for the click gives 0.8 to 1.3, so
    // repeated sounds vary.
    s.pitch = 1 + engine::Random::Range(pitchFrom, pitchTo);
    return s;
}

// A bank read: the cached clips, loaded again while the folder gave none.
const std::vector<std::shared_ptr<engine::AudioClip>>& Bank(std::vector<std::shared_ptr<engine::AudioClip>>& cache,
                                                            const char* folder) {
    if (cache.empty()) cache = engine::AudioClip::LoadAll(folder);
    return cache;
}

// Returns the current index and steps the stored one, wrapping at the end: size 3 gives 0, 1, 2,
// 0. An empty bank also gives 0, so callers must check the size before indexing.
int NextIndex(int& current, size_t size) {
    int index = current;
    current = index + 1 >= static_cast<int>(size) ? 0 : index + 1;
    return index;
}

}  // namespace

SoundManager* SoundManager::instance() {
    if (_instance) return _instance.get();
    engine::Engine& engine = engine::Engine::Current();
    engine::SceneObject* object = engine.CreateObject("SoundManager");
    // Otherwise the pool and the music would go with the scene that was active at the first call.
    engine.KeepAcrossScenes(object);
    return object->AddComponent<SoundManager>();
}

void SoundManager::OnCreate() {
    _instance = this;
    sceneObject().runsWhilePaused = true;  // a service of the interface
}

void SoundManager::OnStart() {
    MakePlayers();
    auto* source = sceneObject().AddComponent<engine::AudioSource>();
    source->clip = GetResourcesClip("background_music");
    // The setting is read once, here: 0.1 times the fallback 0.5 gives 0.05. This source is not in
    // the pool, so PutAwayPlayers leaves it alone.
    source->SetVolume(defaultSoundValue * engine::Preferences::GetFloat("musicVolume", 0.5f));
    source->loop = true;
    source->Play();
    audioSource = source;
}

void SoundManager::OnUpdate() {
    PutAwayPlayers();
    // Also passes on the first update, when no marker exists yet; the music is then normally
    // playing already and is not restarted.
    if (sceneMarker) return;
    // The marker is an empty object of the active scene: it goes with that scene, so its loss
    // tells that another scene was loaded.
    sceneMarker = engine::Engine::Current().CreateObject("SoundManager scene marker");
    if (audioSource && !audioSource->IsPlaying()) audioSource->Play();
}

void SoundManager::PlaySound(const SoundPlaySettings& s) {
    SoundManager* manager = instance();
    Player& player = manager->FreePlayer();
    // Numbers start at 1, so 0 marks a player that was never used.
    player.started = ++manager->plays;
    player.scene = &engine::Engine::Current().ActiveScene();
    engine::AudioSource& source = *player.source;
    // busyPlayers counts enabled pool sources, so it rises only on this change; PutAwayPlayers
    // skips its scan when it is 0.
    if (!source.Enabled()) {
        source.SetEnabled(true);
        ++manager->busyPlayers;
    }
    source.pitch = s.pitch;
    source.SetVolume(s.volume);
    source.clip = s.sound;
    source.Play();
}

uint64_t SoundManager::SoundsPlayed() { return _instance ? _instance->plays : 0; }

// With 10 plays and a count of 3, numbers 8, 9 and 10 pass, since 7 + 3 is not above 10. A reused
// player knows only its latest sound, so fewer than count may come back.
std::vector<engine::AudioSource*> SoundManager::RecentSounds(size_t count) {
    std::vector<const Player*> recent;
    if (_instance)
        for (const Player& p : _instance->players)
            if (p.started > 0 && p.started + count > _instance->plays) recent.push_back(&p);
    // Pool order says nothing about age, because freed players are reused from the front.
    std::sort(recent.begin(), recent.end(), [](const Player* a, const Player* b) { return a->started < b->started; });
    std::vector<engine::AudioSource*> sources;
    for (const Player* p : recent) sources.push_back(p->source.get());
    return sources;
}

size_t SoundManager::PlayersCount() { return _instance ? _instance->players.size() : 0; }

// An idle player is a disabled source: it costs a frame nothing.
void SoundManager::MakePlayers() {
    if (!players.empty()) return;
    players.reserve(soundPlayersCount);
    while (players.size() < soundPlayersCount) AddPlayer();
}

// Growing past the reserved size can move the vector, so no Player reference may be held across
// this call.
void SoundManager::AddPlayer() {
    Player& player = players.emplace_back();
    player.source = sceneObject().AddComponent<engine::AudioSource>();
    player.source->SetEnabled(false);
}

SoundManager::Player& SoundManager::FreePlayer() {
    // A sound may be played before OnStart has run, so the pool is made here if it is still empty.
    MakePlayers();
    for (Player& p : players)
        if (!p.source->Enabled()) return p;
    AddPlayer();
    return players.back();
}

void SoundManager::PutAwayPlayers() {
    if (busyPlayers == 0) return;
    const engine::Scene* scene = &engine::Engine::Current().ActiveScene();
    for (Player& p : players) {
        // The scene pointer is only compared, never followed, so it may outlast its scene. A
        // source still playing is kept only while its own scene is active.
        if (!p.source->Enabled() || (p.source->IsPlaying() && p.scene == scene)) continue;
        p.source->SetEnabled(false);  // stops it
        --busyPlayers;
    }
}

std::shared_ptr<engine::AudioClip> SoundManager::GetResourcesClip(const std::string& name) {
    // The path is built in kept memory: an explosion's sound is found by name in play.
    thread_local std::string path;
    // assign reuses the string's capacity, one buffer per thread, so a path that fits allocates
    // nothing.
    path.assign("Sounds/").append(name);
    return engine::AudioClip::Load(path);
}

SoundPlaySettings SoundManager::clickSoundPreset() { return Preset("click", 0.05f, -0.2f, 0.3f); }
SoundPlaySettings SoundManager::purchaseSoundPreset() { return Preset("purchase", 1.8f, 0.2f, 0.7f); }
SoundPlaySettings SoundManager::wooshSoundPreset() { return Preset("woosh_noise", 2, -0.2f, 0.4f); }

const std::vector<std::shared_ptr<engine::AudioClip>>& SoundManager::impactSounds() {
    return Bank(_impactSounds, "Sounds/impacts");
}
const std::vector<std::shared_ptr<engine::AudioClip>>& SoundManager::screamSounds() {
    return Bank(_screamSounds, "Sounds/screams");
}

// The returned references are ignored; the calls matter for filling the static caches.
void SoundManager::LoadBanks() {
    impactSounds();
    screamSounds();
}

int SoundManager::currentImpactSoundID() { return NextIndex(_currentImpactSoundID, impactSounds().size()); }
int SoundManager::currentScreamSoundID() { return NextIndex(_currentScreamSoundID, screamSounds().size()); }
