// Particle systems: bursts and rates in the system's time, the particle cap, looping, start
// delay, gravity, spaces, stopping and the removal of finished systems; drawing in one batch.
#include <atomic>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's (its header is not installed with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*));
#endif

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystems.h"
#include "engine/fx/RegisterFx.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "tests/TempFolder.h"

using namespace engine;

namespace {

// Builds particle systems from code or a template, steps the engine by fixed amounts and checks
// particle counts, positions, velocities and drawn pixels. Make gives the tests a system with
// predictable settings, which they adjust before the first frame emits anything. The landing
// fixture adds a physics world and static boxes to the same setup. The last two tests build their
// own engines, one to read pixels back and one to count heap allocations.
class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        // A fixed seed makes the random draws repeat from run to run, so a failing count can be
        // reproduced.
        Random::Seed(3);
        runner = engine.AddSystem(std::make_unique<ParticleSystems>());
    }
    // A system that plays on enable: no rate, long-lived particles, no gravity.
    ParticleSystem* Make(ObjectVector<ParticleBurst> bursts, bool loop = false, float duration = 1) {
        SceneObject* object = engine.CreateObject("particles");
        // The object stays inactive while its settings are filled in; otherwise the system would
        // start to play with its defaults as soon as it was added.
        object->SetActive(false);
        auto* system = object->AddComponent<ParticleSystem>();
        system->main.loop = loop;
        system->main.duration = duration;
        // Ten seconds outlast the short runs below, so particles do not age out of the counts
        // unless a test shortens their life.
        system->main.startLifetime = 10;
        system->emission.rateOverTime = 0;
        system->emission.bursts = std::move(bursts);
        object->SetActive(true);
        return system;
    }
    static ParticleBurst Burst(float time, int count, int cycles = 1, float interval = 0.01f) {
        // The count serves as both minimum and maximum, which takes chance out of the number
        // emitted.
        return {time, count, count, cycles, interval};
    }
    void Run(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    Engine engine;
    ParticleSystems* runner = nullptr;
};

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesAndCycles) {
    ParticleSystem* system = Make({Burst(0, 5), Burst(0.25f, 2, 3, 0.2f)});
    struct Step {
        int frames;  // of 0.1 s since the start
        int expected;
    };
    int done = 0;
    // The second burst fires at 0.25, 0.45 and 0.65.
    for (Step step : {Step{1, 5}, Step{2, 5}, Step{3, 7}, Step{5, 9}, Step{7, 11}, Step{9, 11}}) {
        Run(step.frames - done);
        done = step.frames;
        EXPECT_EQ(system->ParticleCount(), step.expected) << "after " << step.frames << " frames";
    }
}

TEST_F(ParticleSystemTest, CountsDrawBetweenTheBurstsBounds) {
    for (int i = 0; i < 20; ++i) {
        // A fresh system is made for each draw; both bounds are allowed results.
        ParticleSystem* system = Make({ParticleBurst{0, 3, 6, 1, 0.01f}});
        Run(1);
        EXPECT_GE(system->ParticleCount(), 3);
        EXPECT_LE(system->ParticleCount(), 6);
    }
}

TEST_F(ParticleSystemTest, RequestsBeyondTheCapAreClipped) {
    ParticleSystem* system = Make({Burst(0, 500)});
    system->main.maxParticles = 40;
    Run(1);
    EXPECT_EQ(system->ParticleCount(), 40);
    system->Emit(1000);
    EXPECT_EQ(system->ParticleCount(), 40);
    // The storage may grow to twice the cap at most, so a request for 500 or 1000 particles must
    // be clipped before room is made for it.
    EXPECT_LE(system->Particles().capacity(), 80u);
    // With the cap below the live count, the free room is 0 - 40. The request must then add
    // nothing, and the particles already alive stay.
    system->main.maxParticles = 0;
    system->Emit(3);
    EXPECT_EQ(system->ParticleCount(), 40);
}

TEST_F(ParticleSystemTest, RateEmitsOverTimeAndALoopRepeatsItsBursts) {
    ParticleSystem* rated = Make({}, true, 1);
    rated->emission.rateOverTime = 10;
    ParticleSystem* looped = Make({Burst(0, 4)}, true, 0.5f);
    Run(9);  // 0.9 s
    // Ten a second for 0.9 s makes 9; one either way is allowed for where the fractions of a
    // particle fall.
    EXPECT_NEAR(rated->ParticleCount(), 9, 1);
    EXPECT_EQ(looped->ParticleCount(), 8);  // at 0 and at 0.5
    EXPECT_TRUE(looped->IsEmitting());
}

TEST_F(ParticleSystemTest, StartDelayHoldsTheFirstBurst) {
    ParticleSystem* system = Make({Burst(0, 3)});
    // The delay ends between the third frame at 0.3 s and the fourth at 0.4 s, so the burst
    // belongs to the fourth.
    system->main.startDelay = 0.35f;
    Run(3);
    EXPECT_EQ(system->ParticleCount(), 0);
    Run(1);
    EXPECT_EQ(system->ParticleCount(), 3);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheirLifetimeAndAFinishedSystemRemovesItsObject) {
    ParticleSystem* system = Make({Burst(0, 6)}, false, 0.2f);
    system->main.startLifetime = 0.5f;
    // The handle is needed because the system is destroyed along with its object, after which the
    // raw pointer must not be used.
    Ref<SceneObject> object = &system->sceneObject();
    Run(1);
    EXPECT_EQ(system->ParticleCount(), 6);
    Run(3);
    // At 0.4 s the duration of 0.2 s is over but the particles, with 0.5 s to live, are not. The
    // object has to wait for both, and goes by 0.6 s.
    EXPECT_FALSE(system->IsEmitting());
    EXPECT_EQ(system->ParticleCount(), 6);
    Run(2);
    EXPECT_FALSE(object);
    EXPECT_EQ(runner->Count(), 0);
}

TEST_F(ParticleSystemTest, AFinishedSystemWithoutStopActionStaysAndCanPlayAgain) {
    ParticleSystem* system = Make({Burst(0, 2)}, false, 0.1f);
    system->main.stopAction = StopAction::none;
    system->main.startLifetime = 0.15f;
    Run(5);
    EXPECT_TRUE(system->Finished());
    // Playing again starts the system's time over, so the burst at time 0 fires a second time.
    system->Play();
    Run(1);
    EXPECT_EQ(system->ParticleCount(), 2);
}

TEST_F(ParticleSystemTest, GravityPullsWorldParticlesDownAtTheModifiedRate) {
    ParticleSystem* system = Make({Burst(0, 1)});
    // Without a start speed, all velocity comes from gravity.
    system->main.startSpeed = 0;
    system->main.gravityModifier = 2;
    system->main.simulationSpace = SimulationSpace::world;
    system->sceneObject().transform.SetAngle(90);  // the world's down does not turn with the system
    Run(1);
    // The particle is born in the frame before, so these ten frames alone accelerate it: 2 * 9.81
    // * 1 s = 19.62 downwards.
    Run(10);  // 1 s
    const auto& p = system->Particles().front();
    EXPECT_NEAR(p.velocity.x, 0, 1e-4);
    EXPECT_NEAR(p.velocity.y, -2 * 9.81f, 1e-3);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheirObjectAndWorldParticlesStay) {
    ParticleSystem* local = Make({Burst(0, 1)});
    ParticleSystem* world = Make({Burst(0, 1)});
    world->main.simulationSpace = SimulationSpace::world;
    for (ParticleSystem* s : {local, world}) {
        s->main.startSpeed = 0;
        // With no radius and no speed the particle is born exactly at the object's origin and
        // stays there, so the later move of 5 is the only difference between the spaces.
        s->shape.radius = 0;
    }
    Run(1);
    for (ParticleSystem* s : {local, world}) s->sceneObject().transform.SetLocalPosition({5, 0, 0});
    EXPECT_NEAR(local->WorldPosition(local->Particles().front()).x, 5, 1e-5);
    EXPECT_NEAR(world->WorldPosition(world->Particles().front()).x, 0, 1e-5);
}

TEST_F(ParticleSystemTest, ShapesAimAlongTheirAxes) {
    struct Case {
        ParticleShape shape;
        float angle;
        float minY;  // lowest allowed y of a unit direction
    };
    // A cone of 30 degrees keeps y at or above cos 30 = 0.866, and an edge shoots straight up. A
    // circle may shoot anywhere, so its bound of -1 excludes nothing.
    for (Case c : {Case{ParticleShape::cone, 30, 0.866f}, Case{ParticleShape::edge, 0, 0.999f},
                   Case{ParticleShape::circle, 0, -1.0f}}) {
        ParticleSystem* system = Make({Burst(0, 50)});
        system->shape.shape = c.shape;
        system->shape.angle = c.angle;
        system->main.startSpeed = 1;
        Run(1);
        bool below = false;
        for (const auto& p : system->Particles()) {
            EXPECT_NEAR(glm::length(p.velocity), 1, 1e-4);
            EXPECT_GE(p.velocity.y, c.minY - 1e-4);
            below = below || p.velocity.y < -0.5f;
        }
        // Among 50 particles a circle must send some clearly downwards, which the other two shapes
        // must not do. This tells a real circle from a shape that merely passes the loose bound.
        EXPECT_EQ(below, c.shape == ParticleShape::circle);
        // Passing true also removes the live particles at once, unlike the plain stop.
        system->Stop(true);
        EXPECT_EQ(system->ParticleCount(), 0);
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionButLetsParticlesLive) {
    ParticleSystem* system = Make({}, true, 1);
    system->emission.rateOverTime = 20;
    Run(5);
    // At 20 a second about 10 particles exist by now; the same number must remain half a second
    // after the stop.
    int count = system->ParticleCount();
    system->Stop();
    Run(5);
    EXPECT_GT(count, 0);
    EXPECT_EQ(system->ParticleCount(), count);
    EXPECT_TRUE(system->IsAlive());
}

// Particles that collide land on the static world and rest on its surface; the world is only read.
class ParticleLandingTest : public ParticleSystemTest {
protected:
    // The base constructor has already added the particle runner, so the physics world joins the
    // engine after it.
    ParticleLandingTest() { engine.AddSystem(std::make_unique<PhysicsWorld>()); }
    // A static box of the "Ground" layer from (x0, y0) to (x1, y1).
    SceneObject* Box(glm::vec2 min, glm::vec2 max) {
        SceneObject* o = engine.CreateObject("ground");
        o->layer = Layers::NameToLayer("Ground");
        // The corners become a centre and a size: from (-5, -1) to (5, 0) the centre is (0, -0.5)
        // and the size (10, 1). The box gets no Rigidbody, which is what makes it static.
        o->transform.SetLocalPosition({(min + max) * 0.5f, 0});
        o->AddComponent<BoxCollider>()->size = max - min;
        return o;
    }
    // One particle of size 0.2 shot at `speed` along the emitter's axis turned by `angle` degrees.
    ParticleSystem* Shot(glm::vec2 at, float angle, float speed, float gravity) {
        ParticleSystem* system = Make({Burst(0, 1)});
        system->sceneObject().transform.SetLocalPosition({at, 0});
        // The emitter shoots along its own up axis: 0 degrees is up, 180 down and -90 to the
        // right.
        system->sceneObject().transform.SetAngle(angle);
        system->main.simulationSpace = SimulationSpace::world;
        system->main.startSpeed = speed;
        system->main.startSize = 0.2f;
        system->main.gravityModifier = gravity;
        // No spread and no radius, so the particle starts exactly at the given point and flies
        // exactly along the axis.
        system->shape.angle = 0;
        system->shape.radius = 0;
        system->collision.enabled = true;
        // The mask holds one bit for each layer, so shifting 1 by the layer's index selects that
        // layer alone.
        system->collision.collidesWith.value = 1u << Layers::NameToLayer("Ground");
        return system;
    }
    // The particle's lowest height over the frames run.
    float RunLowest(const ParticleSystem& system, int frames) {
        // Taking the minimum over the frames catches a particle that dips into the ground and is
        // pushed out again, which its final position would hide. Frames without a particle are
        // skipped, and 1e9 comes back if none was seen.
        float lowest = 1e9f;
        for (int i = 0; i < frames; ++i) {
            Run(1, 0.05);
            if (system.ParticleCount() > 0) lowest = std::min(lowest, system.Particles().front().position.y);
        }
        return lowest;
    }
};

TEST_F(ParticleLandingTest, AFallingParticleRestsOnTheGroundsTop) {
    Box({-5, -1}, {5, 0});
    ParticleSystem* system = Shot({0, 1}, 0, 0, 1);
    // From height 1 down to 0.1 is a fall of 0.9, which takes about 0.43 s at 9.81.
    float lowest = RunLowest(*system, 30);  // 1.5 s: it lands after 0.45 s
    const auto& p = system->Particles().front();
    EXPECT_NEAR(p.position.y, 0.1f, 1e-3);  // its radius above the surface
    EXPECT_GE(lowest, 0.1f - 1e-3);
    EXPECT_EQ(p.velocity, glm::vec2(0));
    EXPECT_TRUE(p.Landed());
}

TEST_F(ParticleLandingTest, AParticleShotDownFromAPointJustInsideTheGroundStaysOnItsSurface) {
    Box({-5, -1}, {5, 0});
    ParticleSystem* system = Shot({0, -0.001f}, 180, 3, 1);  // a contact point lies a hair inside
    // The lowest height includes the first frames, so the particle must be lifted to its radius
    // above the surface at once rather than drift there.
    EXPECT_GE(RunLowest(*system, 10), 0.1f - 1e-3);
}

TEST_F(ParticleLandingTest, AParticleThrownAtAWallStopsAtItsFace) {
    Box({1, -5}, {3, 5});
    // At speed 5 the particle covers 0.25 a frame, more than its own size, and would reach 2.5 in
    // the ten frames. It must stop at the face at 1 less its radius of 0.1.
    ParticleSystem* system = Shot({0, 0}, -90, 5, 0);
    Run(10, 0.05);
    EXPECT_NEAR(system->Particles().front().position.x, 0.9f, 1e-3);
}

TEST_F(ParticleLandingTest, OnlyStaticCollidersOnTheLayersCollidedWithAreLandedOn) {
    enum class Case { collisionOff, otherLayer, movingBody };
    for (Case c : {Case::collisionOff, Case::otherLayer, Case::movingBody}) {
        SceneObject* box = Box({-5, -1}, {5, 0});
        if (c == Case::otherLayer) box->layer = Layers::NameToLayer("Default");
        // A kinematic body does not fall, so the box stays in place and differs from the static
        // one just by having a body.
        if (c == Case::movingBody) box->AddComponent<Rigidbody>()->isKinematic = true;
        ParticleSystem* system = Shot({0, 1}, 0, 0, 1);
        if (c == Case::collisionOff) system->collision.enabled = false;
        // In 0.7 s of free fall from height 1 the particle gets well below -0.5, while one that
        // landed would have stopped at 0.1.
        EXPECT_LT(RunLowest(*system, 14), -0.5f) << static_cast<int>(c);
        // Box and system must be gone before the next case, or a leftover box could catch that
        // case's particle. The frame after the calls carries out the removal.
        Destroy(box);
        Destroy(&system->sceneObject());
        Run(1);
    }
}

TEST(ParticleDrawingTest, ParticlesAreDrawnWithTheirColourOverLifetime) {
    Engine engine;
    auto* render = engine.AddSystem(std::make_unique<RenderSystem>(64, 64));
    // The particle runner is given the render system, which therefore has to be created first.
    engine.AddSystem(std::make_unique<ParticleSystems>(render));
    SceneObject* cameraObject = engine.CreateObject("camera");
    cameraObject->transform.SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 1;
    camera->backgroundColor = {0, 0, 0, 1};
    SceneObject* object = engine.CreateObject("particles");
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->main.startSpeed = 0;
    system->main.startSize = 4;  // covers the view
    system->main.startLifetime = 1;
    system->main.startColor = {1, 0, 0, 1};
    system->shape.radius = 0;
    system->emission.rateOverTime = 0;
    system->emission.bursts = {ParticleBurst{0, 1, 1, 1, 0.01f}};
    system->colorOverLifetime.enabled = true;
    system->colorOverLifetime.color.colorKeys = {{0, {1, 1, 1, 1}}, {1, {0, 0, 1, 1}}};
    object->SetActive(true);
    engine.Frame(0.02);
    Color early = render->ReadPixel(32, 32);
    EXPECT_NEAR(early.r, 1, 0.05);
    for (int i = 0; i < 25; ++i) engine.Frame(0.02);  // half of its life
    Color half = render->ReadPixel(32, 32);
    // At half its life the gradient lies midway between white and blue, (0.5, 0.5, 1). Multiplied
    // by the red start colour (1, 0, 0), this leaves (0.5, 0, 0).
    EXPECT_NEAR(half.r, 0.5, 0.05);
    EXPECT_NEAR(half.b, 0, 0.05);  // red start colour times the blue end of the gradient
}

#if defined(__SANITIZE_ADDRESS__)
// Heap allocations while counting, seen through the sanitizer's allocator (which owns new).
std::atomic<bool> countingHeap{false};
// Atomic because the hook runs on whichever thread allocates. The hook itself must not allocate,
// or it would call itself again.
std::atomic<int> heapAllocations{0};
void CountAllocation(const volatile void*, size_t) {
    if (countingHeap) heapAllocations++;
}
// The hooks are installed as a pair; frees are of no interest here.
void IgnoreFree(const volatile void*) {}
#endif

// A burst as the game makes one: a template with gradient, curve, bursts and sprite, made
// live, then destroyed after its duration. Once the first ones have warmed the object memory,
// the template reader and the lists' peak sizes, a burst and its frames take nothing from the heap.
TEST(EffectMemoryTest, ABurstFromATemplateAfterWarmUpAllocatesNothing) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "counts the heap through the address sanitizer's hooks (debug build)";
#else
    // Static, so that repeating the test in one process does not install the hooks again.
    static bool installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    ASSERT_TRUE(installed);
    test::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "templates/Effects");
    test::WriteBytes(folder.Path() / "templates/Effects/LongNamedDustBurst.json", R"({"name": "DustBurst",
      "components": [{"type": "ParticleSystem", "sprite": "Sprites/a_sprite_nobody_made",
        "main": {"duration": 0.5, "loop": false, "startLifetime": [0.2, 0.4], "startSize": [0.25, 0.5],
                 "startColor": "#CDBFA6D9", "simulationSpace": "world", "maxParticles": 100},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": 40, "maxCount": 60}]},
        "shape": {"shape": "circle", "radius": 0.15},
        "colorOverLifetime": {"enabled": true, "color": {"colors": [[1, "#FF0000"], [0, "#FFFFFF"]],
                                                         "alphas": [[0, 1], [1, 0]]}},
        "sizeOverLifetime": {"enabled": true, "size": {"keys": [[0, 0.6], [0.5, 1, 0, 0], [1, 1.6]]}}}]})");
    // The roots are shared by the whole process, so they are set back at the end for the tests
    // that follow.
    Resources::SetRoots(folder.Path(), folder.Path() / "generated");
    // The component types have to be registered before a template that names them can be
    // instantiated.
    RegisterFxComponents();
    Engine engine;
    engine.AddSystem(std::make_unique<ParticleSystems>());
    const TemplateRef dust{"Effects/LongNamedDustBurst"};
    auto burst = [&] {
        SceneObject* object = SceneBuilder::Instantiate(dust, nullptr, glm::vec3(1, 2, 0));
        ASSERT_NE(object, nullptr);
        auto* system = object->GetComponent<ParticleSystem>();
        ASSERT_NE(system, nullptr);
        system->emission.bursts = {ParticleBurst{0, 30, 50, 1, 0.01f}};  // as a spawner rescales it
        // Each call advances 0.25 s, while a burst lasts up to 0.9 s: 0.5 s of duration and at
        // most 0.4 s of particle life. Several bursts therefore overlap, as reflected in the limit
        // on root objects below.
        for (int frame = 0; frame < 5; ++frame) engine.Frame(0.05);
        EXPECT_GT(system->ParticleCount(), 0);
    };
    // As many warm-up bursts as measured ones let the pools and lists reach their peak sizes
    // before counting starts.
    for (int i = 0; i < 100; ++i) burst();
    heapAllocations = 0;
    countingHeap = true;
    for (int i = 0; i < 100; ++i) burst();
    // Counting stops before the checks, so that whatever the test framework allocates is left out.
    countingHeap = false;
    EXPECT_EQ(heapAllocations, 0);
    EXPECT_LE(engine.ActiveScene().roots.size(), 6u);  // finished bursts are gone
    Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
#endif
}

}  // namespace
