// Whole stick figures: the springs hold a pose through falls and landings, many figures stay
// sane, and the faults players of ragdoll games meet most do not happen.
#include <cmath>

#include <box2d/b2_body.h>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "tests/engine/physics/PhysicsTestWorld.h"
#include "tests/engine/physics/TestFigure.h"

namespace physics_test {
namespace {

class FigureTest : public PhysicsTestWorld {
protected:
    // A pose inside every limit, far from the one the figure is built in.
    static std::map<std::string, float> Pose() {
        return {{"chest", 20},  {"head", -20}, {"larm1", 90},  {"larm2", -60}, {"lhand", 30},
                {"rarm1", -45}, {"rarm2", -90}, {"rhand", -30}, {"lleg1", -60}, {"lleg2", 90},
                {"lleg3", 20},  {"rleg1", 20},  {"rleg2", 30},  {"rleg3", -20}};
    }
    static void Aim(const test_figure::Figure& f, const std::map<std::string, float>& pose) {
        for (size_t i = 0; i < f.limbs.size(); ++i)
            if (f.joints[i]) f.joints[i]->spring.targetPosition = pose.at(f.limbs[i]->name);
    }
    // The largest |angle - target| over the figure's joints, in degrees.
    static float WorstError(const test_figure::Figure& f) {
        float worst = 0;
        for (HingeJoint* j : f.joints)
            if (j) worst = std::max(worst, std::abs(j->angle() - j->spring.targetPosition));
        return worst;
    }
    // The largest distance between the two ends of a joint, in metres.
    static float WorstSeparation(const test_figure::Figure& f) {
        float worst = 0;
        for (size_t i = 0; i < f.limbs.size(); ++i) {
            HingeJoint* j = f.joints[i];
            if (!j) continue;
            glm::vec3 own = f.limbs[i]->transform.TransformPoint(j->anchor);
            glm::vec3 other = j->connectedBody->transform().TransformPoint(j->connectedAnchor);
            worst = std::max(worst, glm::distance(own, other));
        }
        return worst;
    }
};

TEST_F(FigureTest, SpringsBringTheFigureToItsPoseAndHoldItWhileItFallsAndLands) {
    Ground();
    auto figure = test_figure::Build(engine, {0, 3}, Layer("PlayerLimb"));
    Step();
    float lightest = INFINITY, heaviest = 0;
    for (Rigidbody* rb : figure.Bodies()) {
        float mass = rb->mass;
        lightest = std::min(lightest, mass);
        heaviest = std::max(heaviest, mass);
    }
    EXPECT_LE(heaviest / lightest, 10) << "a ratio the solver handles";
    Aim(figure, Pose());
    Step(15);  // 0.3 s, still falling
    EXPECT_LT(WorstError(figure), 9) << "within 10 % of the 90° steps in 0.3 s";
    Step(10);
    EXPECT_LT(WorstError(figure), 3) << "held in free fall";
    Step(100);  // landed at about 0.8 s, then 1.5 s on the ground
    EXPECT_LT(figure.Limb("spine0")->transform.Position().y, 1.2f) << "it did land";
    EXPECT_LT(WorstError(figure), 12) << "held on the ground against its own weight";
    EXPECT_LT(WorstSeparation(figure), 0.02f);
}

// The full 30 s run is in bench/physics (stress lines); here the violent first seconds.
TEST_F(FigureTest, TwentyFiguresThrownIntoEachOtherStayFiniteAndInBounds) {
    Ground(0, 200);
    Random::Seed(7);
    std::vector<test_figure::Figure> figures;
    for (int i = 0; i < 20; ++i) {
        figures.push_back(test_figure::Build(engine, {Random::Range(-10.0f, 10.0f), Random::Range(1.0f, 12.0f)},
                                             Layer("EnemyLimb")));
    }
    Step();
    for (auto& f : figures) {
        glm::vec3 throwVelocity(Random::Range(-30.0f, 30.0f), Random::Range(-30.0f, 10.0f), 0);
        for (Rigidbody* rb : f.Bodies()) rb->SetVelocity(throwVelocity);
        Aim(f, Pose());
    }
    float fastest = 0;
    for (int second = 0; second < 3; ++second) {
        Step(50);
        for (auto& f : figures)
            for (Rigidbody* rb : f.Bodies()) {
                glm::vec3 p = rb->position(), v = rb->velocity();
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(v.x) && std::isfinite(v.y));
                ASSERT_LT(std::abs(p.x), 1000) << rb->sceneObject().name << " at " << second << " s";
                ASSERT_GT(p.y, -0.5f) << "nothing falls through the ground";
                ASSERT_LT(p.y, 100);
                if (second > 2) fastest = std::max(fastest, glm::length(v));
            }
    }
    EXPECT_LT(fastest, 20) << "no runaway: after the throw nothing moves fast";
}

TEST_F(FigureTest, ALimbThrownAtLaunchSpeedDoesNotTunnelThroughAThinWallOrAStandingFigure) {
    // A 5 cm wall, and a figure pinned upright by a kinematic torso, both in the torsos' way.
    SceneObject* wall = engine.CreateObject("wall");
    wall->transform.SetLocalPosition({3, 0, 0});
    wall->AddComponent<BoxCollider>()->size = {0.05f, 10};
    auto standing = test_figure::Build(engine, {-3, -1}, Layer("EnemyLimb"));
    standing.Body("spine0")->isKinematic = true;
    physics->SetGravity({0, 0});
    auto throwLimb = [&](glm::vec2 from, float speed) {
        auto limb = test_figure::Build(engine, from, Layer("PlayerLimb"));
        for (size_t i = 1; i < limb.limbs.size(); ++i) limb.limbs[i]->SetActive(false);  // the torso alone
        Step();
        limb.Body("spine0")->SetVelocity({speed, 0, 0});
        return limb.Body("spine0");
    };
    Rigidbody* atWall = throwLimb({0, -1}, 30);
    Rigidbody* atFigure = throwLimb({0, -1}, -30);
    Step(30);
    EXPECT_LT(atWall->position().x, 3) << "stopped by the wall";
    EXPECT_GT(atFigure->position().x, -3.3f) << "stopped by the standing figure";
}

TEST_F(FigureTest, JointsDoNotStretchApartOnAHardImpactAndRecover) {
    Ground();
    auto figure = test_figure::Build(engine, {0, 1}, Layer("PlayerLimb"));
    Step();
    for (Rigidbody* rb : figure.Bodies()) rb->SetVelocity({0, -30, 0});
    float worst = 0;
    for (int i = 0; i < 10; ++i) {
        Step();
        worst = std::max(worst, WorstSeparation(figure));
    }
    // Box2D's sweep stops the first limb to touch at the moment of impact while the rest of
    // the figure finishes the step: the joints open for a step or two (0.16 m measured).
    EXPECT_LT(worst, 0.2f) << "no limb torn off at the moment of impact";
    EXPECT_LT(WorstSeparation(figure), 0.01f) << "together again 0.2 s later";
}

TEST_F(FigureTest, AFigureAtRestDoesNotJitter) {
    Ground();
    auto figure = test_figure::Build(engine, {0, 0.3f}, Layer("PlayerLimb"));
    Step(150);  // falls over and settles
    std::vector<glm::vec3> before;
    for (Rigidbody* rb : figure.Bodies()) before.push_back(rb->position());
    float fastest = 0;
    for (int i = 0; i < 50; ++i) {
        Step();
        for (Rigidbody* rb : figure.Bodies()) fastest = std::max(fastest, glm::length(rb->velocity()));
    }
    EXPECT_LT(fastest, 0.05f) << "m/s";
    auto bodies = figure.Bodies();
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_LT(glm::distance(before[i], bodies[i]->position()), 0.005f) << bodies[i]->sceneObject().name;
}

}  // namespace
}  // namespace physics_test
