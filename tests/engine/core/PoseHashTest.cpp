// The end-state hash of replays sees every object's pose and active flag, and nothing else.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/PoseHash.h"

using namespace engine;

namespace {

// Reduces a scene to one number and compares it before and after single changes. HashOf starts
// from a fresh PoseHash on each call, so no earlier result leaks in. The test undoes most changes
// before the next, so that each difference has one cause.
uint64_t HashOf(Engine& engine) {
    PoseHash hash;
    AddScenePoses(engine, hash);
    return hash.Value();
}

TEST(PoseHashTest, ChangesWithAnyPoseOrActiveFlagAndOnlyThen) {
    Engine engine;
    SceneObject* figure = engine.CreateObject("figure");
    SceneObject* arm = engine.CreateObject("arm", figure);
    const uint64_t start = HashOf(engine);
    EXPECT_EQ(HashOf(engine), start) << "hashing changes nothing";
    arm->transform.SetLocalAngle(0.001f);
    const uint64_t turned = HashOf(engine);
    EXPECT_NE(turned, start) << "a child's turn";
    arm->transform.SetLocalAngle(0);
    EXPECT_EQ(HashOf(engine), start) << "the same poses, the same hash";
    figure->transform.SetLocalPosition({1e-6f, 0, 0});
    EXPECT_NE(HashOf(engine), start) << "a root's move";
    figure->transform.SetLocalPosition({0, 0, 0});
    arm->SetActive(false);
    EXPECT_NE(HashOf(engine), start) << "an object switched off";
    // The arm is switched back on first, so that the new object alone accounts for the last
    // difference.
    arm->SetActive(true);
    engine.CreateObject("coin");
    EXPECT_NE(HashOf(engine), start) << "one more object";
}

}  // namespace
