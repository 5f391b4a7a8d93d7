// Scene files and templates: fields by type, references, overrides, and refused files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/io/SceneLoader.h"

using namespace engine;

namespace {

// Scene files give these values by name, through the EnumNames specialisation below.
enum class Mode { calm, angry };

// A plain struct, not a component: its Fields function is what lets it be read as an element of a
// list in JSON. A key left out keeps the initial value here, so a waypoint without "wait" has 0.
struct Waypoint {
    glm::vec2 at{0};
    float wait = 0;
    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("at", &Waypoint::at).Add("wait", &Waypoint::wait);
    }
};

// A component with a field of each kind the tests need: numbers, text, colour, enumeration, list
// of records, references and a list of references. The counters record which hooks and messages
// ran.
struct Walker : Component {
    int count = 0;
    float speed = 1;
    bool loud = false;
    std::string title;
    Color tint;
    Mode mode = Mode::calm;
    std::vector<Waypoint> path;
    Ref<SceneObject> target;
    Ref<Walker> friendWalker;
    std::vector<Ref<SceneObject>> limbs;
    // These four are left out of Fields, so a scene file cannot set them and only the functions
    // below change them.
    int created = 0;
    int started = 0;
    int pinged = 0;
    float lastArgument = 0;

    void OnCreate() override { ++created; }
    void OnStart() override { ++started; }
    void Ping() { ++pinged; }
    void Scale(float value) { lastArgument = value; }

    template <class T>
    static void Fields(FieldList<T>& f) {
        // The strings are the JSON keys. A key that is not listed here, such as "sped", fails the
        // load as an unknown field.
        f.Add("count", &Walker::count).Add("speed", &Walker::speed).Add("loud", &Walker::loud);
        f.Add("title", &Walker::title).Add("tint", &Walker::tint).Add("mode", &Walker::mode);
        // The key is "friend" while the member is friendWalker, because friend is a reserved word
        // in C++.
        f.Add("path", &Walker::path).Add("target", &Walker::target).Add("friend", &Walker::friendWalker);
        f.Add("limbs", &Walker::limbs);
        // Handlers are found by these names at run time, one without an argument and one taking a
        // float.
        f.Message("Ping", &Walker::Ping).Message("Scale", &Walker::Scale);
    }
};

}  // namespace

// A template of namespace engine cannot be specialised inside the unnamed namespace, so that one
// is closed here and opened again below. The specialisation must come before the first use that
// needs the names of Mode; Walker::Fields is itself a template and is only instantiated later.
template <>
struct engine::EnumNames<Mode> {
    static constexpr std::array<std::pair<std::string_view, Mode>, 2> values{
        {{"calm", Mode::calm}, {"angry", Mode::angry}}};
};

namespace {

// Gives each test an empty content tree on disk and an engine that builds its scenes from it.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name "Walker" must be known before a file that uses it as a component type is built.
        ComponentRegistry::Register<Walker>("Walker");
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests within one process reuse the same path, so whatever is left there is cleared
        // first.
        root = std::filesystem::temp_directory_path() / ("scenes-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "content/scenes");
        std::filesystem::create_directories(root / "content/templates/Level");
        // The order of names gives the layer numbers: "Default" is 0 and "Player" is 1.
        Write("content/layers.json", R"({"layers": ["Default", "Player"]})");
        Resources::SetRoots(root / "content", root / "generated");
        // Lets engine.LoadScene find scenes by name through the same builder that other tests call
        // directly.
        engine.SetSceneFactory(SceneBuilder::BuildScene);
    }
    // Runs before the fixture's members are destroyed, so the engine still exists while its files
    // go away.
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before the next line runs. An existing file is replaced; its folder must exist already,
    // or nothing is written.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root / relative) << text;
    }

    std::filesystem::path root;
    Engine engine;
};

// A points at B and at B's child, both of which come later in the file, so references can only be
// resolved once all the objects have been built.
TEST_F(SceneLoaderTest, ReadsEveryFieldKindAndResolvesReferences) {
    Write("content/scenes/one.json", R"({"objects": [
      {"name": "A", "layer": "Player", "position": [1, 2], "rotation": 90,
       "components": [{"type": "Walker", "count": 3, "speed": 2.5, "loud": true, "title": "hi",
                       "tint": "#FF000080", "mode": "angry",
                       "path": [{"at": [1, 1], "wait": 0.5}, {"at": [2, 2]}],
                       "target": "@B/child", "friend": "@B"}]},
      {"name": "B", "components": [{"type": "Walker"}], "children": [{"name": "child"}]}
    ]})");
    auto scene = SceneBuilder::BuildScene("one", 0);
    ASSERT_NE(scene, nullptr);
    SceneObject* a = scene->Find("A");
    Walker* w = a->GetComponent<Walker>();
    EXPECT_EQ(a->layer, 1);
    EXPECT_FLOAT_EQ(a->transform.localPosition().y, 2);
    EXPECT_NEAR(a->transform.LocalAngle(), 90, 1e-4);
    EXPECT_EQ(w->count, 3);
    EXPECT_FLOAT_EQ(w->speed, 2.5f);
    EXPECT_TRUE(w->loud);
    EXPECT_EQ(w->title, "hi");
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(w->mode, Mode::angry);
    ASSERT_EQ(w->path.size(), 2u);
    EXPECT_FLOAT_EQ(w->path[0].wait, 0.5f);
    EXPECT_EQ(w->target.get(), scene->Find("B/child"));
    // The text "@B" names an object, but the field is a Ref<Walker>, so it resolves to the Walker
    // component on that object.
    EXPECT_EQ(w->friendWalker.get(), scene->Find("B")->GetComponent<Walker>());
    EXPECT_EQ(w->created, 0) << "building a scene runs no hooks";
}

// "@./right" starts from the object that holds the component, while a path without the dot starts
// at the scene's top. In the overrides, the key "" is the root of the template copy and "right" is
// a path below it; each entry can set the object's own values and those of its components by type
// name.
TEST_F(SceneLoaderTest, TemplatesWithRelativeReferencesAndOverrides) {
    Write("content/templates/Level/Pair.json", R"({"name": "Pair",
      "components": [{"type": "Walker", "target": "@./right", "count": 1}],
      "children": [{"name": "left"}, {"name": "right", "components": [{"type": "Walker", "speed": 4}]}]})");
    Write("content/scenes/two.json", R"({"objects": [
      {"template": "Level/Pair", "name": "First", "position": [5, 0]},
      {"template": "Level/Pair", "name": "Second",
       "overrides": {"": {"Walker": {"count": 7}}, "right": {"active": false, "Walker": {"speed": 9}}}}
    ]})");
    auto scene = SceneBuilder::BuildScene("two", 0);
    ASSERT_NE(scene, nullptr);
    Walker* first = scene->Find("First")->GetComponent<Walker>();
    Walker* second = scene->Find("Second")->GetComponent<Walker>();
    EXPECT_EQ(first->target.get(), scene->Find("First/right")) << "each copy points into its own tree";
    EXPECT_EQ(second->target.get(), scene->Find("Second/right"));
    // First has no overrides, so it shows that Second's count of 7 did not leak into the shared
    // template.
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(second->count, 7);
    EXPECT_FALSE(scene->Find("Second/right")->ActiveSelf());
    // The override's 9 wins over the 4 that the template sets.
    EXPECT_FLOAT_EQ(scene->Find("Second/right")->GetComponent<Walker>()->speed, 9);
}

TEST_F(SceneLoaderTest, EveryCopyOfATemplateIsFreshAndAChangedFileIsReadAgain) {
    Write("content/templates/Level/Post.json", R"({"name": "Post", "components": [{"type": "Walker", "count": 1}]})");
    SceneObject* first = SceneBuilder::Instantiate({"Level/Post"});
    ASSERT_NE(first, nullptr);
    // Changes to the first copy must not reach whatever is kept of the template, which the second
    // copy then proves.
    first->GetComponent<Walker>()->count = 5;
    first->name = "Moved";
    SceneObject* second = SceneBuilder::Instantiate({"Level/Post"});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, "Post");
    EXPECT_EQ(second->GetComponent<Walker>()->count, 1);
    // The new text is one character longer as well as different, so the file's size changes even
    // if both writes get the same time stamp.
    Write("content/templates/Level/Post.json", R"({"name": "Post", "components": [{"type": "Walker", "count": 22}]})");
    SceneObject* third = SceneBuilder::Instantiate({"Level/Post"});
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetComponent<Walker>()->count, 22);
}

// A scene's override of a list of references replaces the template's list after the template's
// references were queued: those must not write into the freed list (run under ASan).
TEST_F(SceneLoaderTest, OverridingAListOfReferencesWithALongerOneResolvesTheNewList) {
    // One reference here against five in the override: the list has to grow, which moves its
    // elements to new memory.
    Write("content/templates/Level/Body.json", R"({"name": "Body",
      "components": [{"type": "Walker", "limbs": ["@./a"]}],
      "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]})");
    Write("content/scenes/limbs.json", R"({"objects": [{"template": "Level/Body", "name": "Figure",
       "overrides": {"": {"Walker": {"limbs": ["@./a", "@./b", "@./c", "@./b", "@./a"]}}}}]})");
    auto scene = SceneBuilder::BuildScene("limbs", 0);
    ASSERT_NE(scene, nullptr);
    const Walker* walker = scene->Find("Figure")->GetComponent<Walker>();
    ASSERT_EQ(walker->limbs.size(), 5u);
    // The order matters and "a" and "b" come twice, so the same object must be allowed in several
    // places of one list.
    const char* expected[] = {"a", "b", "c", "b", "a"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(walker->limbs[i].get(), scene->Find(std::string("Figure/") + expected[i])) << i;
}

// Opens depth objects inside each other, then closes them all. A depth of 2 gives {"objects":
// [{"name": "n", "children": [{"name": "n", "children": []}]}]}.
std::string NestedChildren(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

TEST_F(SceneLoaderTest, BrokenFilesFailWithFileAndPathAndTheCurrentSceneStays) {
    // Pairs a whole scene file with a piece of text that its first log line must contain.
    struct Case {
        std::string body;
        const char* expected;
    };
    // Templates that include themselves, once and twice (which would grow without end).
    Write("content/templates/Level/Loop.json", R"({"name": "Loop", "children": [{"template": "Level/Loop"}]})");
    Write("content/templates/Level/Twice.json",
          R"({"name": "T", "children": [{"template": "Level/Twice"}, {"template": "Level/Twice"}]})");
    const Case cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})", "unknown component type 'Nope'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Walker", "speed": "fast"}]}]})",
         "components[0] Walker.speed: expected a number"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Walker", "sped": 1}]}]})", "unknown field 'sped'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Walker", "target": "@Missing"}]}]})",
         "broken reference @Missing"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Walker", "mode": "sleepy"}]}]})",
         "unknown value 'sleepy'"},
        {R"({"objects": [{"template": "Level/Absent"}]})", "missing template 'Level/Absent'"},
        {R"({"objects": [{"name": "X", "layer": "Water"}]})", "unknown layer 'Water'"},
        {R"({"objects": [ {"name": )", "is not valid JSON"},
        // Type mismatches are errors with their path, never exceptions.
        {R"({"objects": [{"name": 5}]})", "objects[0] (Object).name: expected a string"},
        {R"({"objects": [{"name": "X", "scale": "big"}]})", "X).scale: expected an array of 3 numbers"},
        {R"({"objects": [{"name": "X", "active": 1}]})", "X).active: expected true or false"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Walker", "mode": 7}]}]})",
         "mode: expected an enumeration name"},
        // Numbers out of range.
        {R"({"objects": [{"name": "X", "position": [1e30, 0]}]})", "X).position: out of range"},
        {R"({"objects": [{"name": "X", "scale": 1e39}]})", "X).scale: number out of range"},
        {R"({"objects": [{"name": "X", "rotation": 1e300}]})", "X).rotation: number out of range"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Walker", "count": 1e20}]}]})",
         "Walker.count: expected a whole number from -2147483648 to 2147483647"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Walker", "count": 2.5}]}]})",
         "Walker.count: expected a whole number"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Walker", "speed": 1e300}]}]})",
         "Walker.speed: number out of range"},
        // Cycles, depth and size.
        {R"({"objects": [{"template": "Level/Loop"}]})", "template 'Level/Loop' includes itself"},
        {R"({"objects": [{"template": "Level/Twice"}]})", "template 'Level/Twice' includes itself"},
        {NestedChildren(5000), "objects nest deeper than 64"},
    };
    Write("content/scenes/good.json", R"({"objects": [{"name": "Keeper"}]})");
    // The load is carried out by the Frame call, so the frame must run before the name is checked.
    engine.LoadScene("good");
    engine.Frame(0.02);
    ASSERT_EQ(engine.ActiveScene().name, "good");
    for (const Case& c : cases) {
        // All cases use the same file name, so each load must read the new text rather than
        // remember the last failure.
        Write("content/scenes/bad.json", c.body);
        // A new capture for each case makes the first line belong to this case alone.
        LogCapture capture;
        engine.LoadScene("bad");
        engine.Frame(0.02);
        EXPECT_EQ(engine.ActiveScene().name, "good") << c.body;
        ASSERT_FALSE(capture.Lines().empty()) << c.body;
        // Keeps one broken file from flooding the log, even the one with 5000 nested objects.
        EXPECT_LE(capture.Lines().size(), 4u) << c.expected;
        const std::string& line = capture.Lines().front().text;
        // With 0 as its second argument rfind only tries the start of the line, so this is a
        // "starts with" check: the message, then the content folder that begins the file's path.
        EXPECT_EQ(line.rfind("Scene load failed: " + (root / "content").string(), 0), 0u) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
    // The name alone could survive a half-done switch; the object from the good scene must still
    // be there too.
    EXPECT_NE(engine.Find("Keeper"), nullptr);
}

TEST_F(SceneLoaderTest, LoadHappensAtEndOfFrameAndInstantiateIsLiveAtOnce) {
    Write("content/templates/Level/Pair.json", R"({"name": "Pair", "components": [{"type": "Walker"}]})");
    Write("content/scenes/s.json", R"({"objects": [{"name": "W", "components": [{"type": "Walker"}]}]})");
    engine.LoadScene("s");
    // LoadScene only notes the request, so nothing can be found until the frame has run.
    EXPECT_EQ(engine.Find("W"), nullptr);
    engine.Frame(0.02);
    Walker* w = engine.Find("W")->GetComponent<Walker>();
    EXPECT_EQ(w->created, 1);
    // OnCreate runs in the frame that loads the scene, after its updates, so OnStart waits for the
    // next one.
    EXPECT_EQ(w->started, 0);
    engine.Frame(0.02);
    EXPECT_EQ(w->started, 1);

    // No Frame call follows: the copy's OnCreate must have run by the time Instantiate returns,
    // unlike objects from BuildScene, which run no hooks.
    SceneObject* copy = SceneBuilder::Instantiate({"Level/Pair"}, nullptr, glm::vec3(3, 4, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Walker>()->created, 1);
    EXPECT_FLOAT_EQ(copy->transform.Position().x, 3);
}

TEST_F(SceneLoaderTest, MessagesCallRegisteredHandlers) {
    SceneObject* object = engine.CreateObject("o");
    Walker* w = object->AddComponent<Walker>();
    // The result tells whether a handler took the message, so an unknown name gives false instead
    // of an error.
    EXPECT_TRUE(SendMessage(*object, "Ping"));
    // The argument is a double here and reaches Scale as a float; 0.25 is exact in both.
    EXPECT_TRUE(SendMessage(*object, "Scale", 0.25));
    EXPECT_FALSE(SendMessage(*object, "Unknown"));
    EXPECT_EQ(w->pinged, 1);
    EXPECT_FLOAT_EQ(w->lastArgument, 0.25f);
}

}  // namespace
