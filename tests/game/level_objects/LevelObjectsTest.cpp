// Finish, contact senders, speed ramps and the machine button, in a real physics world.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/io/Preferences.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameEvents.h"
#include "game/core/KillerGC.h"
#include "game/core/ParkourGC.h"
#include "engine/audio/AudioSource.h"
#include "game/level_objects/ActivateMachine.h"
#include "game/level_objects/Barrier.h"
#include "game/level_objects/CircularSaw.h"
#include "game/level_objects/ColliderEventSender.h"
#include "game/level_objects/Finish.h"
#include "game/level_objects/RampSpeedup.h"
#include "game/level_objects/RegisterLevelObjects.h"

using namespace engine;

namespace {

// Counts the messages it receives. Actions in these tests name their target method as text, so
// Count has to be listed in Fields to be found. The integer belongs to the test, and the pointer
// must be set before the first message, because Count does not check it.
struct Counter : Component {
    int* count = nullptr;
    void Count() { ++*count; }
    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Message("Count", &Counter::Count);
    }
};

// Shared fixture: a real engine and physics world stepped at 0.02 s, with helpers for trigger
// volumes and limbs. Contacts come from the simulation itself, so a test places its objects and
// then steps before it checks the result.
class LevelObjectsTest : public ::testing::Test {
protected:
    LevelObjectsTest() {
        Preferences::OpenInMemory();
        RegisterLevelObjectComponents();
        // Event handlers are global and not tied to one engine, so any left from an earlier test
        // are removed before this one adds its own.
        GameEvents::UnregisterAllEvents();
        engine.AddSystem(std::make_unique<PhysicsWorld>());
    }
    // This body runs before the engine member is destroyed, so the event table is already empty
    // when the scene objects go.
    ~LevelObjectsTest() override { GameEvents::UnregisterAllEvents(); }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Frame(0.02);
    }
    static int Layer(const char* name) { return Layers::NameToLayer(name); }
    static LayerMask Mask(const char* name) { return {1u << Layer(name)}; }

    template <class Controller>
    Controller* MakeController() {
        return engine.CreateObject("GameController")->AddComponent<Controller>();
    }
    SceneObject* Volume(glm::vec2 at, glm::vec2 size) {
        SceneObject* o = engine.CreateObject("volume");
        o->transform.SetLocalPosition({at, 0});
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return o;
    }
    // Gravity is off by default so that a limb stays inside the volume where it was placed. The
    // sender test turns it on to drop limbs onto a pad.
    SceneObject* Limb(glm::vec2 at, const char* layer = "PlayerLimb", bool gravity = false) {
        SceneObject* o = engine.CreateObject("limb");
        o->layer = Layer(layer);
        o->transform.SetLocalPosition({at, 0});
        o->AddComponent<Rigidbody>()->useGravity = gravity;
        o->AddComponent<CircleCollider>()->radius = 0.1f;
        return o;
    }

    Engine engine;
};

TEST_F(LevelObjectsTest, TenLimbsEnteringTheFinishWinOnceAndOnlyAfterTheJump) {
    auto* controller = MakeController<ParkourGC>();
    Volume({0, 0}, {4, 4})->AddComponent<Finish>()->playerMask = Mask("PlayerLimb");
    Step();
    controller->StartGame();
    // This limb stays inside the finish from before the jump. It shows that the early contact
    // neither wins nor ends the game.
    Limb({0, 0});
    Step(2);
    EXPECT_EQ(controller->gameState, GameState::running) << "before the jump the finish counts for nothing";

    GameEvents::TriggerEvent(GameEvent::onJump);
    // The ten limbs stand from x = -1.5 to 1.2 at y = 1.5, all inside the 4 x 4 volume, so they
    // enter in the same step and compete for a single win.
    for (int i = 0; i < 10; ++i) Limb({-1.5f + 0.3f * i, 1.5f});
    Limb({0, 0}, "Enemy");
    Step(2);
    EXPECT_EQ(controller->gameResult, GameResult::win);
    EXPECT_EQ(controller->gameState, GameState::ended);
    EXPECT_EQ(Preferences::GetInt("parkourLevelProgress_0"), 2) << "the level was won exactly once";
}

TEST_F(LevelObjectsTest, FinishIsInactiveInAKillerLevel) {
    auto* controller = MakeController<KillerGC>();
    SceneObject* finish = Volume({0, 0}, {4, 4});
    finish->AddComponent<Finish>()->playerMask = Mask("PlayerLimb");
    Step();
    EXPECT_FALSE(finish->ActiveSelf());
    // The jump is sent so that the missing win is due to the inactive finish and not to a run that
    // has not started.
    GameEvents::TriggerEvent(GameEvent::onJump);
    Limb({0, 0});
    Step(2);
    EXPECT_EQ(controller->gameResult, GameResult::none);
}

TEST_F(LevelObjectsTest, RampPushesByItsInteractionType) {
    using Type = RampSpeedup::TriggerInteractionType;
    struct Case {
        Type type;
        bool pushedAtEntry;
        bool pushedWhileInside;
    };
    for (Case c : {Case{Type::enter, true, false}, Case{Type::stay, false, true}, Case{Type::both, true, true}}) {
        SceneObject* rampObject = Volume({0, 100}, {10, 10});
        auto* ramp = rampObject->AddComponent<RampSpeedup>();
        ramp->speedForce = 10;
        ramp->direction = 90;  // straight up: world space, whatever the ramp's rotation
        // If the direction followed the ramp's own rotation, the push would gain a sideways part.
        // The check that x stays at zero rules that out.
        rampObject->transform.SetLocalAngle(45);
        ramp->collisionMask = Mask("PlayerLimb");
        ramp->interactionType = c.type;
        SceneObject* limb = Limb({0, 100});
        auto* body = limb->GetComponent<Rigidbody>();
        Step();  // enters during this step; the push acts in the next one
        Step();
        // After two steps an entry push has acted exactly once, while a ramp that only pushes
        // limbs staying inside has not acted yet.
        float afterEntry = body->velocity().y;
        Step(5);
        float later = body->velocity().y;
        // A force of 10 N on the body for one 0.02 s step changes its speed by 10 * 0.02 / mass.
        float onePush = 10 * 0.02f / body->mass;
        EXPECT_NEAR(afterEntry, c.pushedAtEntry ? onePush : 0, 1e-3f)
            << static_cast<int>(c.type);
        // Half a push serves as the threshold: five further steps add either nothing or at least
        // one whole push, so rounding can not tip the result.
        EXPECT_EQ(later > afterEntry + onePush / 2, c.pushedWhileInside)
            << static_cast<int>(c.type) << " after entry " << afterEntry << " later " << later;
        EXPECT_NEAR(body->velocity().x, 0, 1e-4f);
        // The next case uses the same place, so both objects must be gone first, or its limb would
        // be inside two ramps at once.
        Destroy(rampObject);
        Destroy(limb);
        Step();
    }
}

TEST_F(LevelObjectsTest, RampIgnoresOtherLayersAndShapesOfABodyAbove) {
    auto* ramp = Volume({0, 0}, {10, 10})->AddComponent<RampSpeedup>();
    ramp->speedForce = 50;
    ramp->collisionMask = Mask("PlayerLimb");
    ramp->interactionType = RampSpeedup::TriggerInteractionType::both;
    SceneObject* other = Limb({0, 0}, "Enemy");
    SceneObject* parent = engine.CreateObject("body");
    parent->AddComponent<Rigidbody>()->useGravity = false;
    // The shape is on the right layer, but its body is on the parent object. The ramp must leave
    // such a body alone, so the layer alone is not enough for a push.
    SceneObject* shape = engine.CreateObject("shape", parent);
    shape->layer = Layer("PlayerLimb");
    shape->AddComponent<CircleCollider>()->radius = 0.2f;
    Step(5);
    EXPECT_EQ(other->GetComponent<Rigidbody>()->velocity().x, 0);
    EXPECT_EQ(parent->GetComponent<Rigidbody>()->velocity().x, 0);
}

TEST_F(LevelObjectsTest, SendersFireByTypeAndMaskAndTheMachineActivatesOnce) {
    SceneObject* machineObject = engine.CreateObject("machine");
    auto* machine = machineObject->AddComponent<ActivateMachine>();
    SceneObject* buttonObject = engine.CreateObject("button", machineObject);
    machine->activationButton = buttonObject->AddComponent<SpriteRenderer>();
    machine->activatedColor = Color{0, 1, 0, 1};
    machine->activatedPosition = {0, -0.2f, 0};
    int activations = 0, senderFires = 0;
    // Makes the test's own component type known, so that its Count message can be looked up by
    // name like those of the game's components.
    ComponentRegistry::Register<Counter>("TestCounter");
    SceneObject* counterObject = engine.CreateObject("counter");
    counterObject->AddComponent<Counter>()->count = &activations;
    SceneObject* fireCounter = engine.CreateObject("fires");
    fireCounter->AddComponent<Counter>()->count = &senderFires;
    // The machine's own event drives one counter and each pad's event drives another, so presses
    // and activations can be told apart.
    machine->activationEvent.push_back(UIAction{counterObject, "Count", nullptr});

    // Both pads press the same machine. It gets one press from the single pad and two from the
    // reusable one, three in all, and may activate only on the first.
    for (auto type : {ColliderEventSender::ColliderEventType::single, ColliderEventSender::ColliderEventType::reusable}) {
        SceneObject* pad = engine.CreateObject("pad");
        pad->transform.SetLocalPosition({0, 50, 0});
        pad->AddComponent<BoxCollider>()->size = {10, 1};
        auto* sender = pad->AddComponent<ColliderEventSender>();
        sender->eventType = type;
        sender->collisionMask = Mask("PlayerLimb");
        sender->collisionEvent.push_back(UIAction{machineObject, "OnButtonCollision", nullptr});
        sender->collisionEvent.push_back(UIAction{fireCounter, "Count", nullptr});
        int before = senderFires;
        // The pad's top is at 50.5 and the limb's lower edge at 50.7, so it drops 0.2 m and lands
        // well within the 0.4 s that follow. The wrong layer goes first, to show that it does not
        // use up a single sender's one shot.
        std::vector<SceneObject*> limbs{Limb({0, 50.8f}, "Enemy", true)};
        Step(20);
        EXPECT_EQ(sender->progress, ColliderEventSender::ColliderEventProgress::none) << "other layers never count";
        limbs.push_back(Limb({-1, 50.8f}, "PlayerLimb", true));
        limbs.push_back(Limb({1, 50.8f}, "PlayerLimb", true));
        Step(20);
        // The counter runs on across both passes, so only the difference belongs to this pad.
        int fired = senderFires - before;
        bool single = type == ColliderEventSender::ColliderEventType::single;
        EXPECT_EQ(fired, single ? 1 : 2) << "once per load when single, once per contact when reusable";
        Destroy(pad);
        for (SceneObject* limb : limbs) Destroy(limb);
        Step();
    }
    EXPECT_EQ(activations, 1) << "an activated machine does not fire again";
    EXPECT_EQ(machine->state, ActivateMachine::ActivationState::activated);
    EXPECT_EQ(machine->activationButton->color, (Color{0, 1, 0, 1}));
    // The activated position is local to the machine, so the button is read through its local
    // position.
    EXPECT_FLOAT_EQ(buttonObject->transform.localPosition().y, -0.2f);
}

TEST_F(LevelObjectsTest, SawSoundFollowsTheEffectsVolumeAndASilentSawIsLeftAlone) {
    Preferences::SetFloat("effectsVolume", 0.5f);
    SceneObject* saw = engine.CreateObject("saw");
    auto* source = saw->AddComponent<AudioSource>();
    source->SetVolume(0.8f);
    saw->AddComponent<CircularSaw>();
    // This saw has no audio source. The step below must pass over it without failing.
    engine.CreateObject("quiet saw")->AddComponent<CircularSaw>();
    Step();
    // The source's own volume is scaled by the setting, 0.8 * 0.5 = 0.4, and not replaced by it.
    EXPECT_NEAR(source->Volume(), 0.4f, 1e-6f);
}

TEST_F(LevelObjectsTest, BarrierGridRoundsHalvesToEven) {
    // The line count is 0.75 per metre, rounded, for each direction. Rounding halves upwards would
    // turn 2.5 into 3 and give the second case 10 lines, not 9. A 0.5 m barrier comes to 0.375, so
    // only its borders remain.
    struct Case {
        float sx, sy;
        size_t lines;
    };
    // 2 m: 1.5 lines -> 2; 10/3 m: 2.5 -> 2; 4 m: 3 -> 3; plus the four borders.
    for (Case c : {Case{2, 2, 2 + 2 + 4}, Case{10.0f / 3, 4, 2 + 3 + 4}, Case{0.5f, 0.5f, 0 + 0 + 4}})
        EXPECT_EQ(Barrier::GridLines(c.sx, c.sy).size(), c.lines) << c.sx << " x " << c.sy;
    auto lines = Barrier::GridLines(4, 4);
    // Coordinates are measured from the centre. The line at index 1 lies a third of the way
    // across, at (1/3 - 0.5) * 4, about -0.67.
    EXPECT_FLOAT_EQ(lines[1].first.x, (1.0f / 3 - 0.5f) * 4);
}

}  // namespace
