// The object model: hook order, activation, destruction and Ref handles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// One log for all recorders, in the order the hooks ran. It is global, so the fixture empties it
// before each test.
std::vector<std::string> calls;

// Writes "label.hook" for every hook the engine calls, so a test can compare whole sequences as
// text.
struct Recorder : Component {
    std::string label;
    explicit Recorder(std::string label = "") : label(std::move(label)) {}
    void OnCreate() override { calls.push_back(label + ".create"); }
    void OnEnable() override { calls.push_back(label + ".enable"); }
    void OnStart() override { calls.push_back(label + ".start"); }
    void OnUpdate() override { calls.push_back(label + ".update"); }
    void OnLateUpdate() override { calls.push_back(label + ".late"); }
    void OnFixedUpdate() override { calls.push_back(label + ".fixed"); }
    void OnDisable() override { calls.push_back(label + ".disable"); }
    void OnDestroy() override { calls.push_back(label + ".destroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Engine engine;
};

// Gives the first occurrence only, and -1 for a call that never came, which some tests use to show
// that a hook did not run.
int IndexOf(const std::string& call) {
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

// The objects are built outside the engine, where adding a component calls no hooks. Installing
// the scene creates and enables them one object at a time; the starts wait for the first frame.
TEST_F(LifecycleTest, BuiltTreeIsCreatedAndEnabledBeforeAnyStart) {
    auto scene = std::make_unique<Scene>();
    for (const char* name : {"a", "b", "c"}) {
        auto object = std::make_unique<SceneObject>(name);
        object->AddComponent<Recorder>(name);
        scene->roots.push_back(std::move(object));
    }
    engine.InstallScene(std::move(scene));
    EXPECT_EQ(calls, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable", "c.create",
                                               "c.enable"}));
    calls.clear();
    // 0.02 s is exactly one fixed step, so this single frame goes through every phase.
    engine.Frame(0.02);
    // Starts, then the fixed step, then updates, then late updates.
    EXPECT_EQ(IndexOf("a.start"), 0);
    EXPECT_LT(IndexOf("c.start"), IndexOf("a.fixed"));
    EXPECT_LT(IndexOf("c.fixed"), IndexOf("a.update"));
    EXPECT_LT(IndexOf("c.update"), IndexOf("a.late"));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    SceneObject* object = engine.CreateObject("o");
    object->AddComponent<Recorder>("r");
    auto fixedCount = [] { return std::count(calls.begin(), calls.end(), std::string("r.fixed")); };
    for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);  // one second: 50 steps of 0.02
    EXPECT_EQ(fixedCount(), 50);
    calls.clear();
    // The fixed steps keep their length in game time, so slow motion makes them rarer: 1 s * 0.2 /
    // 0.02 = 10.
    Time::SetTimeScale(0.2f);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);  // 0.2 s of game time
    EXPECT_EQ(fixedCount(), 10);
}

TEST_F(LifecycleTest, InactiveObjectGetsNoCallsAndReactivationEnablesAgain) {
    SceneObject* parent = engine.CreateObject("parent");
    SceneObject* child = engine.CreateObject("child", parent);
    parent->SetActive(false);
    // The child is active itself, but its parent is not, and that alone holds back even the create
    // hook.
    child->AddComponent<Recorder>("r");
    engine.Frame(0.02);
    EXPECT_TRUE(calls.empty()) << "a component of an inactive object must not be created or updated";
    // Activation catches up on the create hook and then enables, within the call and without a
    // frame.
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.create", "r.enable"}));
    calls.clear();
    child->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.disable"}));
    // Switching the parent adds no entries, so the log still holds just the disable from before.
    parent->SetActive(false);
    parent->SetActive(true);  // the child is still inactive itself
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
    SceneObject* object = engine.CreateObject("o");
    SceneObject* child = engine.CreateObject("child", object);
    // Refs do not keep their target alive: they read as null once it is gone, which the checks
    // after the second frame rely on.
    Ref<Recorder> recorder = child->AddComponent<Recorder>("r");
    Ref<SceneObject> ref = object;
    engine.Frame(0.02);
    // Called between two frames, so the object lives through the next one and is removed when that
    // ends.
    Destroy(object);
    EXPECT_TRUE(ref) << "destroy waits for the end of the frame";
    engine.Frame(0.02);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(recorder) << "children go with their parent";
    EXPECT_GE(IndexOf("r.destroy"), 0);
    EXPECT_LT(IndexOf("r.disable"), IndexOf("r.destroy"));
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
    Ref<SceneObject> ref = engine.CreateObject("o");
    Destroy(ref.get(), 0.5f);
    // 24 frames make 0.48 s, just short of the delay; the 25th reaches 0.5.
    for (int i = 0; i < 24; ++i) engine.Frame(0.02);
    EXPECT_TRUE(ref);
    engine.Frame(0.02);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, KeptObjectsSurviveSceneInstallAndOthersDie) {
    Ref<SceneObject> kept = engine.CreateObject("kept");
    Ref<SceneObject> dropped = engine.CreateObject("dropped");
    KeepAcrossScenes(kept.get());
    // The old scene's objects are gone when this returns, with no frame needed.
    engine.InstallScene(std::make_unique<Scene>());
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(engine.Find("kept"), kept.get());
}

TEST_F(LifecycleTest, FindByTypeNameAndPathSeeOnlyActiveObjects) {
    SceneObject* player = engine.CreateObject("Player");
    // The inner call makes "ragdoll" below the player, and the spine goes below that. Find takes
    // the names from the root down, separated by slashes.
    SceneObject* spine = engine.CreateObject("spine0", engine.CreateObject("ragdoll", player));
    spine->AddComponent<Recorder>("spine");
    EXPECT_EQ(engine.Find("Player/ragdoll/spine0"), spine);
    EXPECT_EQ(FindObjectOfType<Recorder>()->label, "spine");
    spine->SetActive(false);
    EXPECT_EQ(engine.Find("Player/ragdoll/spine0"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    // Passing true includes components on inactive objects.
    EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrUpdated) {
    SceneObject* object = engine.CreateObject("o");
    // Switched off first, so that the component can be disabled before any hook has run.
    object->SetActive(false);
    Recorder* r = object->AddComponent<Recorder>("r");
    r->SetEnabled(false);
    object->SetActive(true);
    engine.Frame(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.create"}));
    // The enable hook comes straight from this call, the start with the next frame.
    r->SetEnabled(true);
    engine.Frame(0.02);
    EXPECT_EQ(calls[1], "r.enable");
    EXPECT_EQ(calls[2], "r.start");
}

TEST_F(LifecycleTest, AddingAComponentToALiveObjectEnablesOnlyTheNewOne) {
    SceneObject* object = engine.CreateObject("o");
    object->AddComponent<Recorder>("first");
    engine.Frame(0.02);
    calls.clear();
    object->AddComponent<Recorder>("second");
    // The first recorder stands on the same object but must not be created or enabled a second
    // time.
    EXPECT_EQ(calls, (std::vector<std::string>{"second.create", "second.enable"}));
}

// Runs extra code in the middle of the start pass, to change which components are active while the
// engine is going through them.
struct StartAction : Recorder {
    std::function<void()> action;
    using Recorder::Recorder;
    void OnStart() override {
        // Recorded before the action runs, so whatever the action causes comes later in the log.
        Recorder::OnStart();
        if (action) action();
    }
};

// Keeps just the starts, in order, so the updates and enables in between do not matter.
std::vector<std::string> Starts() {
    std::vector<std::string> starts;
    for (const std::string& call : calls)
        if (call.ends_with(".start")) starts.push_back(call);
    return starts;
}

TEST_F(LifecycleTest, StartsRunOnceInCreationOrderWhenTheComponentIsFirstActive) {
    // The component is added after the object's activity is set, so those on "b" and "d" get no
    // hooks until they are activated.
    auto make = [&](const char* name, bool active) {
        SceneObject* object = engine.CreateObject(name);
        object->SetActive(active);
        return std::make_pair(object, object->AddComponent<StartAction>(name));
    };
    auto [a, startA] = make("a", true);
    auto [b, startB] = make("b", false);
    auto [c, startC] = make("c", true);
    auto [d, startD] = make("d", false);
    auto [e, startE] = make("e", true);
    auto [f, startF] = make("f", true);
    // The object is active but its component is not, which holds back the start just the same.
    startF->SetEnabled(false);
    // Activated ahead of the pass: starts in it; behind it, or added during it: next frame.
    startA->action = [d = d] { d->SetActive(true); };
    startE->action = [b = b, e = e] {
        b->SetActive(true);
        e->AddComponent<Recorder>("added");
    };
    // Off and on again before the first frame: the start must be neither lost, nor doubled, nor
    // moved behind the others.
    startC->SetEnabled(false);
    startC->SetEnabled(true);
    engine.Frame(0.02);
    EXPECT_EQ(Starts(), (std::vector<std::string>{"a.start", "c.start", "d.start", "e.start"}));
    calls.clear();
    startF->SetEnabled(true);
    // "a" has started already, so being enabled again must not start it twice.
    a->SetActive(false);
    a->SetActive(true);
    engine.Frame(0.02);
    // Creation order decides, not the order of activation: "f" was enabled last but was created
    // before "added".
    EXPECT_EQ(Starts(), (std::vector<std::string>{"b.start", "f.start", "added.start"}));
    calls.clear();
    engine.Frame(0.02);
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "b.update"), 1) << "started components update every frame";
}

struct UpdatingBase : Component {
    int updates = 0;
    void OnUpdate() override { ++updates; }
};
// Has no hook of its own. Its update is called only if the engine also sees overrides inherited
// from a class in between.
struct FromTheBase : UpdatingBase {};

TEST_F(LifecycleTest, HooksOverriddenInABaseClassAreCalled) {
    auto* derived = engine.CreateObject("derived")->AddComponent<FromTheBase>();
    engine.Frame(0.02);
    engine.Frame(0.02);
    EXPECT_EQ(derived->updates, 2);
}

TEST_F(LifecycleTest, ActivityFollowsEveryChangeUpTheChain) {
    SceneObject* top = engine.CreateObject("top");
    SceneObject* mid = engine.CreateObject("mid", top);
    SceneObject* leaf = engine.CreateObject("leaf", mid);
    leaf->AddComponent<Recorder>("leaf");
    // An inactive object to move the middle one under, so activity changes through the parent link
    // and not through SetActive.
    SceneObject* off = engine.CreateObject("off");
    off->SetActive(false);
    engine.Frame(0.02);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    top->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "a grandparent switched off";
    top->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    mid->SetParent(off);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "moved under an inactive object";
    // Cleared so that only updates from the following frame count.
    calls.clear();
    engine.Frame(0.02);
    EXPECT_EQ(IndexOf("leaf.update"), -1);
    mid->SetParent(top);
    engine.Frame(0.02);
    EXPECT_NE(IndexOf("leaf.update"), -1) << "back under an active one";
}

TEST_F(LifecycleTest, WorldPoseFollowsFieldsWrittenAnywhereUpTheChain) {
    SceneObject* a = engine.CreateObject("a");
    SceneObject* b = engine.CreateObject("b", a);
    SceneObject* c = engine.CreateObject("c", b);
    for (SceneObject* o : {a, b, c}) o->transform.SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(c->transform.Position().x, 3, 1e-5);
    a->transform.SetLocalPosition({11, 0, 0});
    EXPECT_NEAR(c->transform.Position().x, 13, 1e-5);
    // Scaling "b" doubles the offset of "c" but not that of "b" itself: 11 + 1 + 2 * 1 = 14.
    b->transform.SetLocalScale({2, 2, 1});
    EXPECT_NEAR(c->transform.Position().x, 14, 1e-5);
    EXPECT_NEAR(c->transform.LossyScale().x, 2, 1e-6);
    // The turn swings both offsets from x to y: "c" is at x = 11 and y = 1 + 2 = 3.
    a->transform.SetLocalAngle(90);
    EXPECT_NEAR(c->transform.Position().x, 11, 1e-5);
    EXPECT_NEAR(c->transform.Position().y, 3, 1e-5);
    EXPECT_NEAR(c->transform.Angle(), 90, 1e-4);
    glm::vec3 back = b->transform.InverseTransformPoint(c->transform.Position());
    EXPECT_NEAR(back.x, 1, 1e-5) << "the inverse follows too";
    // Detaching keeps the world pose, so the later move of "a" must leave "c" where it is.
    c->SetParent(nullptr);
    EXPECT_NEAR(c->transform.Position().y, 3, 1e-5);
    a->transform.SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(c->transform.Position().y, 3, 1e-5) << "no longer under a";
}

TEST_F(LifecycleTest, CachedWorldPosesFollowWritesAboveThemInAnyOrder) {
    SceneObject* a = engine.CreateObject("a");
    SceneObject* b = engine.CreateObject("b", a);
    SceneObject* c = engine.CreateObject("c", b);
    for (SceneObject* o : {a, b, c}) o->transform.SetLocalPosition({1, 0, 0});
    // Looking up the origin of "c" in world space also brings the poses above it up to date.
    auto cAt = [&] { return c->transform.TransformPoint({0, 0, 0}); };
    EXPECT_NEAR(cAt().x, 3, 1e-5);
    b->transform.SetLocalPosition({2, 0, 0});
    a->transform.SetLocalPosition({5, 0, 0});
    // 5 + 2 = 7. This refreshes "b" only, so "c" still holds an old pose when "a" is written
    // again.
    EXPECT_NEAR(b->transform.TransformPoint({0, 0, 0}).x, 7, 1e-5) << "b looked up, c not";
    a->transform.SetLocalPosition({10, 0, 0});
    // 10 + 2 + 1 = 13: the change has to reach "c" although its parent was refreshed in between.
    EXPECT_NEAR(cAt().x, 13, 1e-5) << "a written above a b looked up and a c not";
    // The number changes when the world pose may have changed, and stays the same between two
    // reads with nothing written.
    const uint64_t version = c->transform.WorldVersion();
    EXPECT_EQ(c->transform.WorldVersion(), version) << "nothing written, the same pose";
    a->transform.SetLocalAngle(90);
    EXPECT_NE(c->transform.WorldVersion(), version);
    EXPECT_NEAR(c->transform.Angle(), 90, 1e-4);
    EXPECT_NEAR(cAt().x, 10, 1e-5);
    EXPECT_NEAR(cAt().y, 3, 1e-5);
    SceneObject* d = engine.CreateObject("d");
    d->transform.SetLocalPosition({0, 100, 0});
    // With false the local pose is kept instead of the world pose, so (1, 0) under the new parent
    // at (0, 100) gives (1, 100), and the turn of "a" is gone.
    c->SetParent(d, false);
    EXPECT_NEAR(cAt().x, 1, 1e-5) << "its local pose under the new parent";
    EXPECT_NEAR(cAt().y, 100, 1e-5);
    EXPECT_NEAR(c->transform.Angle(), 0, 1e-4);
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPose) {
    SceneObject* a = engine.CreateObject("a");
    a->transform.SetLocalPosition({10, 0, 0});
    a->transform.SetLocalAngle(90);
    SceneObject* b = engine.CreateObject("b");
    b->transform.SetLocalPosition({10, 5, 0});
    // "b" lies 5 above "a" in the world. Seen from "a", which is turned by 90 degrees, that is 5
    // along its x axis, so the local position becomes (5, 0) while the world pose stays.
    b->SetParent(a);
    EXPECT_NEAR(b->transform.localPosition().x, 5, 1e-5);
    EXPECT_NEAR(b->transform.localPosition().y, 0, 1e-5);
    EXPECT_NEAR(b->transform.Position().y, 5, 1e-5);
    EXPECT_NEAR(b->transform.Angle(), 0, 1e-4);
}

}  // namespace
