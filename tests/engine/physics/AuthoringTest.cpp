// Physics components authored in template JSON: fields, records, masks and references.
#include "engine/io/SceneLoader.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RegisterPhysics.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace physics_test {
namespace {

// Carries a LayerMask, which JSON writes as a list of layer names.
struct Masked : Component {
    LayerMask mask;
    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("mask", &Masked::mask);
    }
};

class AuthoringTest : public PhysicsTestWorld {
protected:
    // BuildObject looks component types up by name, so the physics types and Masked must be
    // registered before any JSON is built.
    void SetUp() override {
        RegisterPhysicsComponents();
        ComponentRegistry::Register<Masked>("Masked");
    }
};

TEST_F(AuthoringTest, ALimbPairReadsFromJsonAndHangsTogether) {
    // The two limbs meet at one point. The upper capsule is centred at y = 1 and is 0.4 high, so
    // it ends at 0.8; the lower one's anchor is 0.2 above its centre at 0.6, also 0.8. The upper
    // body is kinematic and holds the pair up.
    Json json = Json::parse(R"({
      "name": "pair", "components": [{"type": "Masked", "mask": ["Ground", "Obstacle"]}],
      "children": [
        {"name": "upper", "position": [0, 1], "components": [
          {"type": "Rigidbody", "mass": 2, "isKinematic": true},
          {"type": "CapsuleCollider", "radius": 0.05, "height": 0.4, "friction": 0.2}]},
        {"name": "lower", "position": [0, 0.6], "components": [
          {"type": "Rigidbody", "mass": 1, "maxAngularVelocity": 12.5},
          {"type": "CapsuleCollider", "radius": 0.05, "height": 0.4, "direction": "y"},
          {"type": "HingeJoint", "connectedBody": "@./upper", "anchor": [0, 0.2, 0],
           "useSpring": true, "spring": {"spring": 300, "damper": 1, "targetPosition": 45},
           "useLimits": true, "limits": {"min": -90, "max": 90}, "breakForce": 500}]}]
    })");
    // Errors are collected here instead of being thrown, so the context must be checked before the
    // tree is used.
    LoadContext context;
    auto tree = SceneBuilder::BuildObject(json, context);
    ASSERT_FALSE(context.Failed()) << context.Errors().front();
    // Taken before the move below, which leaves tree empty.
    SceneObject* root = tree.get();
    engine.ActiveScene().roots.push_back(std::move(tree));
    // Building runs no hooks, so the tree joins the scene first and is then brought to life.
    engine.Activate(*root);
    auto* hinge = root->FindChild("lower")->GetComponent<HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->connectedBody.get(), root->FindChild("upper")->GetComponent<Rigidbody>());
    EXPECT_EQ(hinge->spring.spring, 300);
    EXPECT_EQ(hinge->breakForce, 500);
    EXPECT_EQ(root->GetComponent<Masked>()->mask.value, Layers::GetMask({"Ground", "Obstacle"}));
    // 25 steps of 0.02 seconds are half a second, time for the spring to swing the limb. Gravity
    // pulls against it, hence the tolerance of 5 degrees.
    Step(25);
    EXPECT_NEAR(hinge->angle(), 45, 5) << "the authored spring turns the lower limb";
    EXPECT_TRUE(hinge->InSimulation());
}

TEST_F(AuthoringTest, UnknownLayerNameInAMaskFailsTheLoad) {
    Json json = Json::parse(R"({"name": "x", "components": [{"type": "Masked", "mask": ["Nowhere"]}]})");
    LoadContext context;
    // The returned tree is not needed; the failure is reported through the context.
    SceneBuilder::BuildObject(json, context);
    ASSERT_TRUE(context.Failed());
    EXPECT_NE(context.Errors().front().find("unknown layer"), std::string::npos);
}

}  // namespace
}  // namespace physics_test
