// The process-wide instance holder.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/core/Singleton.h"
#include "tests/TempFolder.h"

#include <fstream>
#include <memory>

namespace {

// Tests three holders of a process-wide instance: a component created on first use, a component
// holder tied to resources, and a data asset read from JSON. inst() returns the held instance, and
// InitIfNeeded offers an existing one, which is kept only if the place is free. Once a held
// component is destroyed, inst() returns null until ResetHolder is called or a new engine starts.
// Holders and counters are static, so tests must reset what they use.
struct Service : Singleton<Service> {
    static inline int inits = 0;
    static inline int shutdowns = 0;
    void Init() override { ++inits; }
    void Shutdown() override { ++shutdowns; }
};

struct Spawner : SingletonFromResources<Spawner> {};

// A data asset read from the resource "Tuning.json".
struct Tuning : SingletonAsset<Tuning> {
    static inline int inits = 0;
    int lives = 0;
    std::string title;
    void Init() override { ++inits; }
    template <class T>
    static void Fields(engine::FieldList<T>& f) {
        // These names are the keys looked up in the JSON, so they must match the asset file.
        f.Add("lives", &Tuning::lives).Add("title", &Tuning::title);
    }
};

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        Service::ResetHolder();
        Service::inits = Service::shutdowns = 0;
    }
    // A destructor's body runs before the members are destroyed, so the holder is released while
    // the engine still exists.
    ~SingletonTest() override { Service::ResetHolder(); }
    engine::Engine engine;
};

TEST_F(SingletonTest, FirstUseCreatesOneNamedObjectThatSurvivesSceneChanges) {
    Service* first = Service::inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Service::inst(), first);
    EXPECT_EQ(Service::inits, 1);
    EXPECT_EQ(first->sceneObject().name, "[Singleton] Service");
    engine.InstallScene(std::make_unique<engine::Scene>());
    EXPECT_EQ(Service::inst(), first);
}

TEST_F(SingletonTest, SecondCopyIsDestroyedWithoutShuttingDown) {
    Service* first = Service::inst();
    // The Ref shows whether the object itself goes, not just the component added to it.
    engine::Ref<engine::SceneObject> extra = engine.CreateObject("extra");
    Service* second = extra->AddComponent<Service>();
    Service::InitIfNeeded(second);
    engine.Frame(0.01);
    EXPECT_FALSE(extra);
    // Shutdown belongs to the held instance; a rejected copy goes without it.
    EXPECT_EQ(Service::shutdowns, 0);
    EXPECT_EQ(Service::inst(), first);
}

TEST_F(SingletonTest, DestroyingOrQuittingShutsDownOnceAndLaterUseIsRefused) {
    Service* first = Service::inst();
    engine::Destroy(&first->sceneObject());
    // Destroy takes effect as the engine steps, so the shutdown is counted after a frame.
    engine.Frame(0.01);
    EXPECT_EQ(Service::shutdowns, 1);
    engine::LogCapture log;
    EXPECT_EQ(Service::inst(), nullptr);
    EXPECT_TRUE(log.Contains("[Singleton] Instance '(anonymous namespace)::Service' already destroyed. Returning null."));

    // Without this the holder would go on refusing, and there would be no instance for the quit to
    // shut down.
    Service::ResetHolder();
    Service::inst();
    engine.Quit();
    engine.Quit();
    // One shutdown from the destroyed object and one from the first Quit; the second Quit adds
    // none.
    EXPECT_EQ(Service::shutdowns, 2);
    EXPECT_EQ(Service::inst(), nullptr);
}

TEST_F(SingletonTest, ALaterEngineStartsWithAFreshInstanceWhateverEndedTheEarlierOne) {
    for (bool quit : {true, false}) {
        Service::inst();
        if (quit) engine.Quit();
        // The engine is ended and rebuilt in the same storage, so its address stays the same and
        // cannot tell the holder that a new run began. The fixture later destroys the rebuilt one
        // as its member.
        std::destroy_at(&engine);  // the end of a run: its objects go, the instance's among them
        std::construct_at(&engine);
        Service* fresh = Service::inst();
        ASSERT_NE(fresh, nullptr) << (quit ? "after a quit" : "after the engine went without one");
        EXPECT_EQ(fresh->sceneObject().name, "[Singleton] Service");
    }
    // The first turn creates two instances. The second turn starts with the one already held and
    // creates one more, making three. One shutdown comes from Quit and one from the engine's
    // destruction.
    EXPECT_EQ(Service::inits, 3);
    EXPECT_EQ(Service::shutdowns, 2);
}

TEST_F(SingletonTest, TheResourceHolderKeepsTheSecondCopyAndAlreadyDestroyedLines) {
    engine::LogCapture log;
    Spawner* first = engine.CreateObject("first")->AddComponent<Spawner>();
    Spawner::InitIfNeeded(first);
    Spawner::InitIfNeeded(engine.CreateObject("second")->AddComponent<Spawner>());
    EXPECT_TRUE(log.Contains("[Singleton] Destroying 2nd object of type Spawner"));
    engine::Destroy(&first->sceneObject());
    engine.Frame(0.01);
    EXPECT_EQ(Spawner::inst(), nullptr);
    EXPECT_TRUE(log.Contains("[Singleton] Instance '(anonymous namespace)::Spawner' already destroyed. Returning null."));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("shut down"), std::string::npos) << line.text;
    // The fixture resets only Service, so this holder has to be reset here.
    Spawner::ResetHolder();
}

TEST_F(SingletonTest, AnAssetIsReadOnceFromTheResourceNamedAfterItsType) {
    engine::test::TempFolder folder;
    // Both roots point to the empty folder, so no shipped resource can be found instead.
    engine::Resources::SetRoots(folder.Path(), folder.Path());
    Tuning::ResetHolder();
    Tuning::inits = 0;
    engine::LogCapture log;
    EXPECT_EQ(Tuning::inst(), nullptr) << "no resource yet";
    EXPECT_TRUE(log.Contains("Unable to load singleton of type Tuning"));

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read. The earlier failure is not remembered: the next inst() tries again.
    std::ofstream(folder.Path() / "Tuning.json") << R"({"lives": 3, "title": "hard"})";
    Tuning* tuning = Tuning::inst();
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->lives, 3);
    EXPECT_EQ(tuning->title, "hard");
    EXPECT_EQ(Tuning::inst(), tuning);
    EXPECT_EQ(Tuning::inits, 1);

    Tuning::ResetHolder();
    auto offered = std::make_shared<Tuning>();
    Tuning::InitIfNeeded(offered);
    EXPECT_EQ(Tuning::inst(), offered.get()) << "an offered asset wins over the resource";
    Tuning::InitIfNeeded(std::make_shared<Tuning>());
    EXPECT_EQ(Tuning::inst(), offered.get());
    // One Init for the asset read from the file and one for the first offered; the second offer is
    // turned away without one.
    EXPECT_EQ(Tuning::inits, 2);
    Tuning::ResetHolder();
    // The roots are shared by the process and the folder goes with this test, so the real content
    // roots are put back.
    engine::Resources::SetRoots(GAME_CONTENT_DIR, GAME_GENERATED_DIR);
}

}  // namespace
