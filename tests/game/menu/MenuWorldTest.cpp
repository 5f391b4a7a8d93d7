// The world behind the menu: a drop per pause, the saws reversed every second drop, the spawn
// rectangle, and a shipped world that never grows.
#include "tests/MenuFixture.h"

#include "engine/physics/HingeJoint.h"
#include "game/menu/MainMenuWorldHandler.h"
#include "game/menu/RemoveOutOfView.h"

namespace {

class MenuWorldTest : public MenuFixture {
protected:
    // A handler over two saws; it drops a static marker template, so every drop stays countable.
    MainMenuWorldHandler& MakeWorld(glm::vec4 area, glm::vec3 offset) {
        for (int i = 0; i < 2; ++i) {
            auto* saw = engine::SceneBuilder::Instantiate(engine::TemplateRef{"Menu/Saw"});
            saws.push_back(saw->GetComponent<engine::HingeJoint>());
        }
        auto* world = engine.CreateObject("World")->AddComponent<MainMenuWorldHandler>();
        world->enemyTemplate = engine::TemplateRef{"Level/Finish"};
        world->minMaxXYSpawnArea = area;
        world->enemySpawnOffset = offset;
        world->spawnRate = {2, 2};
        world->circularSaws = saws;
        return *world;
    }
    std::vector<engine::SceneObject*> Drops() {
        std::vector<engine::SceneObject*> drops;
        for (auto& root : engine.ActiveScene().roots)
            if (root->name == "Finish") drops.push_back(root.get());
        return drops;
    }
    std::vector<engine::Ref<engine::HingeJoint>> saws;
};

TEST_F(MenuWorldTest, AFigureFallsEveryPauseAndTheSawsTurnBackEverySecondOne) {
    MakeWorld({-5, 5, 6, 8}, {0, 0, 0});
    const float speed = saws[0]->motor.targetVelocity;
    struct Step {
        double at;  // seconds since the first frame
        size_t drops;
        float sawSpeed;
    };
    const Step steps[] = {{0, 1, -speed}, {1.9, 1, -speed}, {2.1, 2, -speed}, {3.9, 2, -speed},
                          {4.1, 3, speed}, {6.1, 4, speed}, {8.1, 5, -speed}};
    double t = 0;
    engine.Frame(frame);
    for (const Step& step : steps) {
        Run(step.at - t);
        t = step.at;
        EXPECT_EQ(Drops().size(), step.drops) << "at " << step.at << " s";
        for (auto& saw : saws) EXPECT_FLOAT_EQ(saw->motor.targetVelocity, step.sawSpeed) << "at " << step.at << " s";
    }
}

TEST_F(MenuWorldTest, ADegenerateRectangleDropsEveryFigureAtOnePoint) {
    MakeWorld({3, 3, 4, 4}, {1, -1, 0.5f});
    engine.Frame(frame);
    Run(4.1);
    ASSERT_EQ(Drops().size(), 3u);
    for (auto* drop : Drops()) EXPECT_EQ(drop->transform.Position(), glm::vec3(4, 3, 0.5f));
}

// Two minutes: a figure lives 25 s at most, a drop comes every 2 s, so a figure that is never
// removed (or stays until its lifetime ends) passes the bound within the first half minute; the
// run holds about 55 drops and nearly five lifetimes (ten minutes under the sanitizers took 28 s).
TEST_F(MenuWorldTest, TheShippedWorldKeepsItsFiguresBoundedOverTwoMinutes) {
    LoadMenu();
    auto* world = engine::FindObjectOfType<MainMenuWorldHandler>();
    ASSERT_TRUE(world);
    const int seconds = 120;
    size_t most = 0;
    for (int second = 0; second < seconds; ++second) {
        Run(1);
        most = std::max(most, engine::FindObjectsOfType<RemoveOutOfView>().size());
    }
    EXPECT_GE(world->circularSawCounter, seconds / 3) << "the drops go on";
    EXPECT_GE(most, 1u);
    // Figures leave the view within a few seconds of falling in: far fewer than the drops.
    EXPECT_LE(most, 6u);
}

}  // namespace
