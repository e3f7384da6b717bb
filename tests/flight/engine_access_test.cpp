#include "flight/engine_access.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"
#include "support/pose_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// The surface step's own shortcuts past the transforms and the body: a surface's world pose composed
// from local poses, and a step's surface forces handed to the body as one sum.

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

using kextest::expectSamePose;
using kextest::Level;
using kextest::node;

class PoseBelow : public kex::test::AircraftScene {};

TEST_F(PoseBelow, MatchesTheTransformsAtEveryDepthWithTurnsAndUnevenScales) {
    struct Case {
        const char* name;
        std::vector<Level> levels; ///< from the aircraft's first child down to the surface
    };
    const std::vector<Case> cases{
        {"direct child", {{{3, -0.5f, 1}, {0, 0, 8}}}},
        {"under a turned pivot", {{{0, 0.5f, -6}, {-12, 0, 0}}, {{0, 0, -0.4f}, {0, 0, 0}, {0.2f, 2, 1}}}},
        {"under an unevenly scaled node",
         {{{1, 2, 3}, {10, 20, 30}, {2, 0.5f, 3}}, {{0.5f, -1, 2}, {-5, 40, 0}}}},
        {"three levels down",
         {{{0, 1, 0}, {0, 90, 0}, {1.5f, 1.5f, 1.5f}},
          {{2, 0, 0}, {30, 0, 0}},
          {{0, 0, 1}, {0, 0, -45}, {1, 3, 1}}}},
    };
    // The aircraft itself sits under a turned, scaled scene node, as in a level.
    GameObject& scene = node("level", {{100, 5, -40}, {0, 30, 0}, {2, 2, 2}}, nullptr);
    GameObject& aircraft = node("aircraft", {{10, 150, 20}, {5, 120, -15}}, &scene);
    for (const Case& c : cases) {
        GameObject* parent = &aircraft;
        for (const Level& l : c.levels) {
            parent = &node(c.name, l, parent);
        }
        expectSamePose(kex::engine_access::poseBelow(aircraft.transform(), parent->transform()),
                       parent->transform(), c.name);
        // After the aircraft moves (the physics step), and after a level between moves.
        aircraft.transform().setPositionAndRotation({-30, 80, 7}, Quaternion::euler(-20, 45, 60));
        expectSamePose(kex::engine_access::poseBelow(aircraft.transform(), parent->transform()),
                       parent->transform(), std::string(c.name) + ", aircraft moved");
        parent->transform().parent()->setLocalEulerAngles({7, -3, 11});
        expectSamePose(kex::engine_access::poseBelow(aircraft.transform(), parent->transform()),
                       parent->transform(), std::string(c.name) + ", a level turned");
    }
}

TEST_F(PoseBelow, TheAircraftItselfAndANodeElsewhereAreAskedDirectly) {
    GameObject& aircraft = node("aircraft", {{1, 2, 3}, {0, 45, 0}}, nullptr);
    GameObject& elsewhere = node("elsewhere", {{-4, 0, 9}, {30, 0, 0}}, nullptr);
    GameObject& below = node("below", {{0, 1, 0}, {0, 0, 10}}, &elsewhere);
    expectSamePose(kex::engine_access::poseBelow(aircraft.transform(), aircraft.transform()),
                   aircraft.transform(), "aircraft");
    expectSamePose(kex::engine_access::poseBelow(aircraft.transform(), below.transform()), below.transform(),
                   "not below the aircraft");
}

class ForceSum : public kex::test::AircraftScene {
  protected:
    /// A free body without gravity at a position, turned, settled into the world by one step.
    engine::Rigidbody& body(const std::string& name, Vector3 at) {
        GameObject& go = GameObject::create(name);
        go.transform().setPositionAndRotation(at, Quaternion::euler(10, 30, -5));
        auto& b = go.addComponent<engine::Rigidbody>();
        b.setUseGravity(false);
        b.setMass(800.0f);
        b.setDrag(0.0f);
        b.setAngularDrag(0.0f);
        b.setCenterOfMass({0.3f, -0.2f, 0.5f});
        return b;
    }
};

TEST_F(ForceSum, MovesTheBodyAsTheSameForcesAppliedOneByOne) {
    engine::Rigidbody& one = body("one by one", {0, 50, 0});
    engine::Rigidbody& summed = body("summed", {100, 50, 0});
    steps(1);
    const std::vector<std::pair<Vector3, Vector3>> forces{
        {{0, 9000, 300}, {-4, 0.1f, 0.2f}}, {{0, 8800, 250}, {4, 0.1f, 0.2f}},
        {{50, -900, 20}, {0, 0.6f, -5}},    {{-400, 0, 10}, {0, 1.2f, -5.5f}},
        {{0, 0, 2500}, {0, 0, 2}},
    };
    const Vector3 offset{100, 0, 0};
    for (const auto& [f, at] : forces) {
        kex::engine_access::addForceAtPosition(one, f, one.position() + at);
    }
    kex::engine_access::ForceSum sum(summed);
    for (const auto& [f, at] : forces) {
        sum.add(f, summed.position() + at);
    }
    sum.applyTo(summed);
    steps(1);
    const Vector3 v1 = one.velocity();
    const Vector3 v2 = summed.velocity();
    const Vector3 w1 = one.angularVelocity();
    const Vector3 w2 = summed.angularVelocity();
    ASSERT_GT(w1.magnitude(), 0.01f) << "the forces must turn the body";
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v2[i], v1[i], 1e-4f) << "velocity axis " << i;
        EXPECT_NEAR(w2[i], w1[i], 1e-5f) << "angular velocity axis " << i;
    }
    EXPECT_NEAR((summed.position() - one.position() - offset).magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(kex::engine_access::droppedForces(), 0u);
}

TEST_F(ForceSum, DropsAndCountsWhatIsNotFiniteAndKeepsTheRest) {
    engine::Rigidbody& b = body("aircraft", {0, 50, 0});
    steps(1);
    const float inf = std::numeric_limits<float>::infinity();
    {
        kex::engine_access::ForceSum sum(b);
        sum.add({0, 800, 0}, b.position());           // kept: lifts the body at 1 m/s² for a step
        sum.add({std::nanf(""), 0, 0}, b.position()); // not finite
        sum.add({0, 1, 0}, {inf, 0, 0});              // at no finite point
        sum.add({0, 3e38f, 0}, {3e38f, 0, 0});        // its moment overflows
        sum.applyTo(b);
    }
    EXPECT_EQ(kex::engine_access::droppedForces(), 3u);
    steps(1);
    EXPECT_NEAR(b.velocity().y, 0.02f, 1e-4f);
    EXPECT_TRUE(b.angularVelocity().isFinite());

    // Each force finite, their sum not: the whole sum goes, counted once, and the body keeps its motion.
    kex::engine_access::resetDroppedForces();
    {
        kex::engine_access::ForceSum sum(b);
        sum.add({0, 3e38f, 0}, b.position());
        sum.add({0, 3e38f, 0}, b.position());
        sum.applyTo(b);
    }
    EXPECT_EQ(kex::engine_access::droppedForces(), 1u);
    steps(1);
    EXPECT_NEAR(b.velocity().y, 0.02f, 1e-4f);
}

} // namespace
