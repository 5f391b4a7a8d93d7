/*
 * Simulates short-lived sprite particles and submits them as world quads. Each step first ages and
 * moves the live particles, then turns elapsed time into bursts and a steady rate, both of which
 * emit through one capped path. World-space particles with collision get their landing age and
 * point computed once at emission, and later steps only compare ages. This works because the trace
 * and the stepping follow the same constant-gravity motion, so a change to one must be made in the
 * other.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

#include "engine/fx/ParticleSystems.h"
#include "engine/physics/StaticSurfaces.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

constexpr glm::vec2 kGravity{0, -9.81f};
constexpr float kDegrees = 3.14159265f / 180;
// A flight is traced as chords of its parabola that stray at most this far from it (metres).
constexpr float kTraceTolerance = 0.01f;
constexpr int kMaxChords = 16;
// How far outside a surface a trace starts when the emitter sits in it (a contact point lies
// a hair inside both bodies).
constexpr float kSkin = 0.002f;

glm::vec2 Rotate(glm::vec2 v, float degrees) {
    float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// One stream with a fixed seed, shared by every caller here: an added or removed draw shifts all
// later values.
std::mt19937& Stream() {
    static std::mt19937 stream(20261223u);
    return stream;
}
// Scaling a 0..1 draw also accepts bounds in reverse order, which the distribution itself would
// not.
float Range(float min, float max) { return min + (max - min) * std::uniform_real_distribution<float>(0, 1)(Stream()); }
int Range(int min, int maxExclusive) {
    // The distribution includes its upper bound, hence the - 1; an empty range returns min without
    // drawing.
    return maxExclusive <= min ? min : std::uniform_int_distribution<int>(min, maxExclusive - 1)(Stream());
}

}  // namespace

float EffectRandom(float min, float max) { return Range(min, max); }

// Equal bounds take nothing from the random stream.
float MinMaxFloat::Pick() const { return min == max ? min : Range(min, max); }

bool FieldCodec<MinMaxFloat>::Read(const Json& v, MinMaxFloat& out, LoadContext& c) {
    if (v.is_number()) {
        out = MinMaxFloat(v.get<float>());
        return true;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        out = MinMaxFloat(v[0].get<float>(), v[1].get<float>());
        return true;
    }
    c.Fail(c.path, "expected a number or [min, max]");
    return false;
}

void ParticleSystem::OnEnable() {
    ParticleSystems::Join(*this);
    // Tested on every enable, so enabling the component again restarts its cycle.
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() { ParticleSystems::Leave(*this); }

// Resets the emission clocks and counters but keeps live particles, which still count towards the
// cap.
void ParticleSystem::Play() {
    emitting = true;
    played = true;
    playTime = 0;
    cycleTime = 0;
    rateAccumulator = 0;
    burstCyclesDone.assign(emission.bursts.size(), 0);
}

void ParticleSystem::Stop(bool clear) {
    emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
    // The cap may have been lowered below the live count; room must not go negative, as clamp
    // needs ordered bounds.
    int room = std::max(main.maxParticles - ParticleCount(), 0);
    count = std::clamp(count, 0, room);
    // A burst grows the buffer once, to a power of two (up to the cap): bursts of any size
    // then share a few of the object memory's block sizes.
    size_t needed = particles.size() + static_cast<size_t>(count);
    // With a cap of 100, 20 particles reserve 32, while 70 reserve 100 rather than 128.
    if (needed > particles.capacity())
        particles.reserve(std::max(needed, std::min(std::bit_ceil(needed), static_cast<size_t>(main.maxParticles))));
    size_t first = particles.size();
    for (int i = 0; i < count; ++i) particles.push_back(Spawn());
    if (collision.enabled && main.simulationSpace == SimulationSpace::world && count > 0) TraceLandings(first);
}

void ParticleSystem::TraceLandings(size_t first) {
    glm::vec2 gravity = Gravity();
    glm::vec2 origin = glm::vec2(transform().Position());
    // Every flight of this emission stays within reach of the emitter.
    float longest = std::max(main.startLifetime.min, main.startLifetime.max);
    // A negative start speed sends particles backwards, so the magnitudes count.
    float fastest = std::max(std::abs(main.startSpeed.min), std::abs(main.startSpeed.max));
    float reach = shape.radius + fastest * longest + 0.5f * glm::length(gravity) * longest * longest;
    StaticSurfaces surfaces;
    surfaces.Gather(origin - glm::vec2(reach), origin + glm::vec2(reach), collision.collidesWith);
    if (surfaces.Empty()) return;
    glm::vec2 start = surfaces.Outside(origin, kSkin);
    // Over a time h a chord strays g * h * h / 8 from the parabola; solving for the tolerance
    // gives the count. With g = 4.905 and a lifetime of 0.8 s, sqrt(3.14 / 0.08) is about 6.3, so
    // 7 chords. No gravity gives one straight chord, and long flights stop at the cap and are
    // traced more coarsely.
    int chords = std::clamp(
        static_cast<int>(std::ceil(std::sqrt(glm::length(gravity) * longest * longest / (8 * kTraceTolerance)))), 1,
        kMaxChords);
    for (size_t i = first; i < particles.size(); ++i) {
        Particle& p = particles[i];
        // From the emitter to where the particle appears (it may appear inside a surface), then
        // along its flight.
        std::optional<SurfaceHit> hit = surfaces.Cast(start, p.position);
        // If the cast above already hit, both stay 0, so the landing age is 0 and the particle
        // counts as landed at once.
        float from = 0, to = 0;
        glm::vec2 a = p.position;
        for (int k = 1; !hit && k <= chords; ++k) {
            from = to;
            to = p.lifetime * static_cast<float>(k) / static_cast<float>(chords);
            // Computed from the emission state rather than from the previous chord, so errors do
            // not add up.
            glm::vec2 b = p.position + p.velocity * to + 0.5f * gravity * to * to;
            hit = surfaces.Cast(a, b);
            a = b;
        }
        if (!hit) continue;
        // Time runs evenly along a chord: a hit halfway between 0.2 s and 0.3 s lands at 0.25 s.
        p.landingAge = from + (to - from) * hit->fraction;
        // Resting on the surface, not half in it.
        float radius = 0.5f * p.size * SizeFactor(p.landingAge / p.lifetime);
        p.landingPoint = hit->point + hit->normal * radius;
        if (p.Landed()) {  // it appears in a surface: on it from the first frame drawn
            p.position = p.landingPoint;
            p.velocity = glm::vec2(0);
        }
    }
}

void ParticleSystem::Advance(float dt) {
    // Moved before emitting, so new particles are not advanced by the step that creates them.
    AdvanceParticles(dt);
    if (emitting) AdvanceEmission(dt);
}

void ParticleSystem::AdvanceEmission(float dt) {
    playTime += dt;
    // Only the part of the step after the start delay counts: with a delay of 0.5, a step of 0.2
    // ending at 0.6 emits for 0.1. A negative result means the delay is still running.
    float emittingTime = std::min(dt, playTime - main.startDelay);
    if (emittingTime < 0) return;
    cycleTime += emittingTime;
    // A long step can cross several cycles, and each runs its bursts before the counters reset. At
    // a duration of 1, a cycle time of 2.3 wraps twice and leaves 0.3.
    for (;;) {
        RunBursts();
        if (cycleTime < main.duration) break;
        // A looping system without a positive duration must leave here too, or the subtraction
        // below would never end the loop; it stays emitting.
        if (!main.loop || main.duration <= 0) {
            emitting = main.loop;
            break;
        }
        cycleTime -= main.duration;
        burstCyclesDone.assign(emission.bursts.size(), 0);
    }
    rateAccumulator += emission.rateOverTime * emittingTime;
    // The fraction is carried over: at 10 per second and 60 steps per second, about every sixth
    // step emits one.
    int due = static_cast<int>(rateAccumulator);
    rateAccumulator -= static_cast<float>(due);
    Emit(due);
}

// Bursts may be replaced after Play (a template's bursts rescaled by its spawner): the
// counters follow the list.
void ParticleSystem::RunBursts() {
    burstCyclesDone.resize(emission.bursts.size(), 0);
    for (size_t i = 0; i < emission.bursts.size(); ++i) {
        const ParticleBurst& burst = emission.bursts[i];
        int& done = burstCyclesDone[i];
        // Catches up on every emission already due: with time 0, interval 0.01 and 3 cycles, a
        // cycle time of 0.017 fires two and leaves the third for later.
        while (done < burst.cycles && burst.time + static_cast<float>(done) * burst.interval <= cycleTime) {
            // The + 1 makes maxCount reachable; a maxCount below minCount counts as minCount.
            Emit(Range(burst.minCount, std::max(burst.minCount, burst.maxCount) + 1));
            ++done;
        }
    }
}

glm::vec2 ParticleSystem::Gravity() const {
    glm::vec2 gravity = kGravity * main.gravityModifier;
    // Local particles need world down in the emitter's frame: with the emitter at 90 degrees, it
    // points along local -x.
    if (main.simulationSpace == SimulationSpace::local) gravity = Rotate(gravity, -transform().Angle());
    return gravity;
}

float ParticleSystem::SizeFactor(float life) const {
    return sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(life) : 1;
}

// Exact for constant gravity whatever the frame times, so a flight goes where it was traced.
void ParticleSystem::AdvanceParticles(float dt) {
    glm::vec2 gravity = Gravity();
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so that one is processed next; the
            // list order is not kept.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        if (p.Landed()) {
            p.position = p.landingPoint;
            p.velocity = glm::vec2(0);
        } else {
            p.position += p.velocity * dt + 0.5f * gravity * dt * dt;
            p.velocity += gravity * dt;
        }
        ++i;
    }
}

ParticleSystem::Particle ParticleSystem::Spawn() const {
    glm::vec2 position(0), direction(0, 1);
    switch (shape.shape) {
        case ParticleShape::cone:
            position = {Range(-1.0f, 1.0f) * shape.radius, 0};
            direction = Rotate(direction, Range(-shape.angle, shape.angle));
            break;
        case ParticleShape::circle:
            direction = Rotate({1, 0}, Range(0.0f, shape.arc));
            // The square root spreads particles evenly over the disc's area: a quarter of them
            // fall within half the radius.
            position = direction * shape.radius * std::sqrt(Range(0.0f, 1.0f));
            break;
        case ParticleShape::edge:
            position = {Range(-shape.radius, shape.radius), 0};
            break;
    }
    Particle p;
    p.velocity = direction * main.startSpeed.Pick();
    if (main.simulationSpace == SimulationSpace::world) {
        position = glm::vec2(transform().TransformPoint(glm::vec3(position, 0)));
        // Only rotated, so the transform's scale affects where a particle starts but not its
        // speed.
        p.velocity = Rotate(p.velocity, transform().Angle());
    }
    p.position = position;
    p.rotation = main.startRotation.Pick();
    p.size = main.startSize.Pick();
    p.color = main.startColor;
    // Kept above zero because ages are divided by the lifetime.
    p.lifetime = std::max(main.startLifetime.Pick(), 0.0001f);
    return p;
}

glm::vec2 ParticleSystem::WorldPosition(const Particle& particle) const {
    if (main.simulationSpace == SimulationSpace::world) return particle.position;
    // Uses the current transform, so local particles follow the emitter as it moves.
    return glm::vec2(transform().TransformPoint(glm::vec3(particle.position, 0)));
}

void ParticleSystem::Draw(RenderSystem& render) const {
    Texture* texture = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    Quad uvs = texture ? sprite->Uvs() : kFullUvs;
    // Size is the width and the height follows the sprite: a 64 by 32 sprite at size 1 draws 1 by
    // 0.5.
    float aspect = texture && sprite->rect.width > 0 ? float(sprite->rect.height) / float(sprite->rect.width) : 1;
    float z = transform().Position().z;
    for (const Particle& p : particles) {
        float life = p.age / p.lifetime;
        float size = p.size * SizeFactor(life);
        glm::vec2 half = glm::vec2(size, size * aspect) * 0.5f;
        glm::vec2 right = Rotate({half.x, 0}, p.rotation), up = Rotate({0, half.y}, p.rotation);
        glm::vec2 center = WorldPosition(p);
        WorldQuad quad;
        quad.texture = texture;
        quad.corners = {center - right + up, center + right + up, center + right - up, center - right - up};
        quad.uvs = uvs;
        quad.color = colorOverLifetime.enabled ? Multiply(p.color, colorOverLifetime.color.Evaluate(life)) : p.color;
        quad.sortingOrder = sortingOrder;
        quad.z = z;
        render.SubmitWorldQuad(quad);
    }
}

}  // namespace engine
