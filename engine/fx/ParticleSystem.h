#pragma once
// A particle system in the play plane: a main module (duration, looping, start values, gravity,
// space, cap), emission (a rate and timed bursts), an emitter shape, colour and size over each
// particle's life. Particles are quads of one sprite, drawn together in one batch.
//
// Shapes emit around the system's local +y axis: a cone (half-angle `angle`, from a base of
// half-width `radius` across the axis), a circle (outwards from a disc of `radius`, over `arc`
// degrees counter-clockwise from +x) or an edge (a line of half-length `radius` along local x,
// straight along +y). Authored as:
//   {"type": "ParticleSystem", "sprite": "Particles/dust_puff", "sortingOrder": 30,
//    "main": {"duration": 1, "loop": false, "startLifetime": [0.4, 0.8], "startSpeed": 3,
//             "startColor": "#FFFFFF", "gravityModifier": 0.5, "maxParticles": 100},
//    "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": 10, "maxCount": 20}]},
//    "shape": {"shape": "cone", "angle": 30, "radius": 0.1},
//    "colorOverLifetime": {"enabled": true, "color": {"alphas": [[0, 1], [1, 0]]}},
//    "sizeOverLifetime": {"enabled": true, "size": [[0, 0.5], [1, 1.5]]},
//    "collision": {"enabled": true, "collidesWith": ["Ground"]}}
// A number or [min, max] for the start values (each particle draws between the two).
// Collision (world-space systems only): a particle that meets a solid collider of the static world
// on those layers on its flight lands there, resting on the surface for the rest of its life.
// Its flight is traced once, when it is emitted; the traces only read the world.
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/core/Color.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Registry.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Sprite.h"

namespace engine {

class RenderSystem;

// A value in [min, max) from the effects' own random stream: how many particles fly, or where a
// burst turns, never shifts the game's seeded sequence (and with it a scripted run's outcome).
float EffectRandom(float min, float max);

// A start value drawn uniformly between two bounds for each particle.
struct MinMaxFloat {
    float min = 0, max = 0;
    MinMaxFloat() = default;
    MinMaxFloat(float value) : min(value), max(value) {}
    MinMaxFloat(float min, float max) : min(min), max(max) {}
    float Pick() const;
    void Scale(float factor) {
        min *= factor;
        max *= factor;
    }
};

template <>
struct FieldCodec<MinMaxFloat> {
    static bool Read(const Json& v, MinMaxFloat& out, LoadContext& c);
};

enum class SimulationSpace { local, world };
enum class ParticleShape { cone, circle, edge };
// What a finished system that does not loop does once its last particle has died.
enum class StopAction { none, destroy };

template <>
struct EnumNames<SimulationSpace> {
    static constexpr std::array<std::pair<std::string_view, SimulationSpace>, 2> values{
        {{"local", SimulationSpace::local}, {"world", SimulationSpace::world}}};
};
template <>
struct EnumNames<ParticleShape> {
    static constexpr std::array<std::pair<std::string_view, ParticleShape>, 3> values{
        {{"cone", ParticleShape::cone}, {"circle", ParticleShape::circle}, {"edge", ParticleShape::edge}}};
};
template <>
struct EnumNames<StopAction> {
    static constexpr std::array<std::pair<std::string_view, StopAction>, 2> values{
        {{"none", StopAction::none}, {"destroy", StopAction::destroy}}};
};

// `cycles` emissions of between minCount and maxCount particles, the first at `time` seconds
// into the system's cycle, then one every `interval` seconds.
struct ParticleBurst {
    float time = 0;
    int minCount = 30;
    int maxCount = 30;
    int cycles = 1;
    float interval = 0.01f;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("time", &ParticleBurst::time).Add("minCount", &ParticleBurst::minCount);
        f.Add("maxCount", &ParticleBurst::maxCount).Add("cycles", &ParticleBurst::cycles);
        f.Add("interval", &ParticleBurst::interval);
    }
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        MinMaxFloat startLifetime{5};
        MinMaxFloat startSpeed{5};
        MinMaxFloat startSize{1};
        MinMaxFloat startRotation{0};  // degrees
        Color startColor;
        float gravityModifier = 0;  // times the world's gravity, 9.81 down
        SimulationSpace simulationSpace = SimulationSpace::local;
        int maxParticles = 1000;
        bool playOnAwake = true;
        StopAction stopAction = StopAction::destroy;

        template <class T>
        static void Fields(FieldList<T>& f) {
            f.Add("duration", &MainModule::duration).Add("loop", &MainModule::loop);
            f.Add("startDelay", &MainModule::startDelay).Add("startLifetime", &MainModule::startLifetime);
            f.Add("startSpeed", &MainModule::startSpeed).Add("startSize", &MainModule::startSize);
            f.Add("startRotation", &MainModule::startRotation).Add("startColor", &MainModule::startColor);
            f.Add("gravityModifier", &MainModule::gravityModifier);
            f.Add("simulationSpace", &MainModule::simulationSpace).Add("maxParticles", &MainModule::maxParticles);
            f.Add("playOnAwake", &MainModule::playOnAwake).Add("stopAction", &MainModule::stopAction);
        }
    };
    struct EmissionModule {
        float rateOverTime = 10;  // particles per second while emitting
        ObjectVector<ParticleBurst> bursts;

        template <class T>
        static void Fields(FieldList<T>& f) {
            f.Add("rateOverTime", &EmissionModule::rateOverTime).Add("bursts", &EmissionModule::bursts);
        }
    };
    struct ShapeModule {
        ParticleShape shape = ParticleShape::cone;
        float angle = 25;  // cone half-angle, degrees
        float radius = 1;
        float arc = 360;  // circle, degrees

        template <class T>
        static void Fields(FieldList<T>& f) {
            f.Add("shape", &ShapeModule::shape).Add("angle", &ShapeModule::angle);
            f.Add("radius", &ShapeModule::radius).Add("arc", &ShapeModule::arc);
        }
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;  // multiplies the start colour, over the particle's life 0..1

        template <class T>
        static void Fields(FieldList<T>& f) {
            f.Add("enabled", &ColorOverLifetimeModule::enabled).Add("color", &ColorOverLifetimeModule::color);
        }
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        AnimationCurve size;  // multiplies the start size, over the particle's life 0..1

        template <class T>
        static void Fields(FieldList<T>& f) {
            f.Add("enabled", &SizeOverLifetimeModule::enabled).Add("size", &SizeOverLifetimeModule::size);
        }
    };

    struct CollisionModule {
        bool enabled = false;
        LayerMask collidesWith;

        template <class T>
        static void Fields(FieldList<T>& f) {
            f.Add("enabled", &CollisionModule::enabled).Add("collidesWith", &CollisionModule::collidesWith);
        }
    };

    struct Particle {
        glm::vec2 position{0};  // in the simulation space
        glm::vec2 velocity{0};
        float rotation = 0;  // degrees
        float size = 1;
        Color color;
        float lifetime = 1;
        float age = 0;
        float landingAge = kNever;  // from then on it rests at landingPoint
        glm::vec2 landingPoint{0};

        static constexpr float kNever = 1e30f;
        bool Landed() const { return age >= landingAge; }
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    CollisionModule collision;
    std::shared_ptr<Sprite> sprite;
    int sortingOrder = 0;

    // Starts emitting from the beginning of the cycle (after the start delay).
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles.clear(); }
    // Emits that many particles now, clipped to the room left under maxParticles.
    void Emit(int count);
    // Room for maxParticles from now on (a system that is played again and again).
    void ReserveParticles() { particles.reserve(static_cast<size_t>(std::max(main.maxParticles, 0))); }

    bool IsEmitting() const { return emitting; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return emitting || !particles.empty(); }
    // Played, done emitting, every particle dead.
    bool Finished() const { return played && !IsAlive(); }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    const ObjectVector<Particle>& Particles() const { return particles; }
    // A particle's place in the world.
    glm::vec2 WorldPosition(const Particle& particle) const;

    // One step of the simulation; the engine's particle system calls it after the late updates.
    void Advance(float dt);
    // Submits the live particles as world quads to the renderer.
    void Draw(RenderSystem& render) const;

    void OnEnable() override;
    void OnDisable() override;

    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("main", &ParticleSystem::main).Add("emission", &ParticleSystem::emission);
        f.Add("shape", &ParticleSystem::shape).Add("colorOverLifetime", &ParticleSystem::colorOverLifetime);
        f.Add("sizeOverLifetime", &ParticleSystem::sizeOverLifetime).Add("collision", &ParticleSystem::collision);
        f.Add("sprite", &ParticleSystem::sprite).Add("sortingOrder", &ParticleSystem::sortingOrder);
    }

private:
    void AdvanceEmission(float dt);
    void RunBursts();
    void AdvanceParticles(float dt);
    Particle Spawn() const;
    glm::vec2 Gravity() const;
    float SizeFactor(float life) const;
    // Where and when each new particle (from `first` on) lands on the static world, if it does.
    void TraceLandings(size_t first);

    // From the object memory: a burst's system lives a second or two, and the next one reuses
    // these lists' memory instead of the heap's.
    ObjectVector<Particle> particles;
    ObjectVector<int> burstCyclesDone;  // per burst, in the current cycle
    bool emitting = false;
    bool played = false;
    float playTime = 0;  // seconds since Play, the start delay included
    float cycleTime = 0;  // seconds into the current cycle
    float rateAccumulator = 0;
};

}  // namespace engine
