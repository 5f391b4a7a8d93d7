// The process-wide instance holder.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/Singleton.h"

namespace {

struct Service : Singleton<Service> {
    static inline int inits = 0;
    static inline int shutdowns = 0;
    void Init() override { ++inits; }
    void Shutdown() override { ++shutdowns; }
};

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        Service::ResetHolder();
        Service::inits = Service::shutdowns = 0;
    }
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
    engine::Ref<engine::SceneObject> extra = engine.CreateObject("extra");
    Service* second = extra->AddComponent<Service>();
    Service::InitIfNeeded(second);
    engine.Frame(0.01);
    EXPECT_FALSE(extra);
    EXPECT_EQ(Service::shutdowns, 0);
    EXPECT_EQ(Service::inst(), first);
}

TEST_F(SingletonTest, DestroyingOrQuittingShutsDownOnceAndLaterUseIsRefused) {
    Service* first = Service::inst();
    engine::Destroy(&first->sceneObject());
    engine.Frame(0.01);
    EXPECT_EQ(Service::shutdowns, 1);
    engine::LogCapture log;
    EXPECT_EQ(Service::inst(), nullptr);
    EXPECT_TRUE(log.Contains("[Singleton] Instance '(anonymous namespace)::Service' already destroyed. Returning null."));

    Service::ResetHolder();
    Service::inst();
    engine.Quit();
    engine.Quit();
    EXPECT_EQ(Service::shutdowns, 2);
    EXPECT_EQ(Service::inst(), nullptr);
}

}  // namespace
