// Joints: hinges and cone-twist joints hold their bodies together, keep them within their limits as the
// simulation enforces them, survive their bodies being rebuilt and let go when one is gone.

#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/cone_twist_joint.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace engine;
using kex::test::addBox;
using kex::test::kPhysicsStep;
using JointScene = kex::test::PhysicsScene;

/// A 1 m bar lying along +x at height 2, its left end at the origin's x.
Rigidbody& addBar(const char* name = "bar", float x = 0.0f) {
    return addBox(name, {x + 0.5f, 2.0f, 0}, {1, 0.1f, 0.1f}, 2.0f);
}

/// World-space point of a joint's anchor on its own object.
Vector3 anchorOf(const Joint& j) {
    return j.transform().transformPoint(j.anchor);
}

struct HingeCase {
    const char* why;
    bool useLimits;
    float minAngle;
    float maxAngle;
    float lowestReached; ///< degrees: the least angle the bar swings down to, give or take 5
};

class HingeLimits : public kex::test::PhysicsScene, public ::testing::WithParamInterface<HingeCase> {};

TEST_P(HingeLimits, AHorizontalBarHingedAtOneEndSwingsDownAsFarAsItsLimitLetsIt) {
    const HingeCase& c = GetParam();
    Rigidbody& bar = addBar();
    auto& hinge = bar.gameObject().addComponent<HingeJoint>();
    hinge.anchor = {-0.5f, 0, 0};
    hinge.axis = {0, 0, 1};
    hinge.useLimits = c.useLimits;
    hinge.minAngle = c.minAngle;
    hinge.maxAngle = c.maxAngle;
    const Vector3 pin = {0, 2, 0};
    float lowest = 0.0f;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        lowest = std::min(lowest, hinge.angle());
        // Slamming into a stop stretches the pin by a few centimetres for a step; a broken one lets go.
        ASSERT_LT(Vector3::distance(anchorOf(hinge), pin), 0.05f) << c.why << ": the pin holds, step " << i;
    }
    EXPECT_TRUE(hinge.isBuilt());
    // Falling under gravity turns the bar about +z by a negative angle: its free end goes down.
    EXPECT_NEAR(lowest, c.lowestReached, 5.0f) << c.why;
    EXPECT_TRUE(hinge.withinLimits(3.0f)) << c.why << ": " << hinge.angle();
}

INSTANTIATE_TEST_SUITE_P(
    Joints, HingeLimits,
    ::testing::Values(HingeCase{"free, it swings through hanging straight down", false, 0, 0, -180.0f},
                      HingeCase{"a stop at -30 degrees holds it there", true, -30.0f, 30.0f, -30.0f},
                      HingeCase{"a stop at -75 degrees", true, -75.0f, 0.0f, -75.0f}));

struct ConeCase {
    const char* why;
    float swingSpan;    ///< degrees, both ways
    float twistSpan;    ///< degrees
    float spin;         ///< rad/s about the bar at the start
    float largestSwing; ///< degrees reached, give or take 5
};

class ConeLimits : public kex::test::PhysicsScene, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(ConeLimits, ABarHungByOneEndLeansAndTwistsOnlyAsFarAsItsConeAndTwistLetIt) {
    const ConeCase& c = GetParam();
    Rigidbody& bar = addBar();
    auto& cone = bar.gameObject().addComponent<ConeTwistJoint>();
    cone.anchor = {-0.5f, 0, 0};
    cone.axis = {1, 0, 0};
    cone.swingSpan1 = c.swingSpan;
    cone.swingSpan2 = c.swingSpan;
    cone.twistSpan = c.twistSpan;
    steps(1);
    bar.setAngularVelocity({c.spin, 0, 0});
    float largestSwing = 0.0f;
    float largestTwist = 0.0f;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        largestSwing = std::max(largestSwing, cone.swingAngle());
        largestTwist = std::max(largestTwist, std::abs(cone.twistAngle()));
        ASSERT_LT(Vector3::distance(anchorOf(cone), {0, 2, 0}), 0.05f) << c.why << ": step " << i;
    }
    EXPECT_NEAR(largestSwing, c.largestSwing, 5.0f) << c.why;
    // A spun bar overshoots its stop by the solver's softness, a few degrees at most.
    EXPECT_LT(largestTwist, c.twistSpan + 5.0f) << c.why;
    EXPECT_TRUE(cone.withinLimits(3.0f))
        << c.why << ": swing " << cone.swingAngle() << ", twist " << cone.twistAngle();
}

INSTANTIATE_TEST_SUITE_P(
    Joints, ConeLimits,
    ::testing::Values(ConeCase{"a wide cone lets it hang and swing past straight down", 150.0f, 45.0f, 0.0f,
                               150.0f},
                      ConeCase{"a 20 degree cone holds it out near level", 20.0f, 45.0f, 0.0f, 20.0f},
                      ConeCase{"a spun bar stops twisting at its twist span", 20.0f, 10.0f, 6.0f, 20.0f}));

TEST_F(JointScene, TwoJoinedBodiesStayJoinedThroughARebuildAndComeApartWhenOneIsDestroyed) {
    Rigidbody& fixed = addBar("post");
    fixed.setIsKinematic(true);
    Rigidbody& swinging = addBar("arm", 1.0f);
    auto& hinge = swinging.gameObject().addComponent<HingeJoint>();
    hinge.anchor = {-0.5f, 0, 0};
    hinge.axis = {0, 0, 1};
    hinge.connectedBody.set(&fixed.gameObject());
    float lowestY = 2.0f;
    for (int i = 0; i < 50; ++i) {
        steps(1);
        lowestY = std::min(lowestY, swinging.transform().position().y);
    }
    ASSERT_TRUE(hinge.isBuilt());
    const Vector3 pin = {1, 2, 0};
    EXPECT_LT(Vector3::distance(anchorOf(hinge), pin), 0.02f);
    EXPECT_LT(lowestY, 1.6f) << "it swung down";

    // A new part rebuilds the body and moves its centre of mass: the joint is built again, same pin.
    GameObject& weight = GameObject::create("weight");
    weight.transform().setParent(&swinging.transform(), false);
    weight.transform().setLocalPosition({0.4f, 0, 0});
    weight.addComponent<BoxCollider>().setSize({0.3f, 0.3f, 0.3f});
    run(1.0f);
    EXPECT_TRUE(hinge.isBuilt());
    EXPECT_LT(Vector3::distance(anchorOf(hinge), pin), 0.02f) << "the pin holds after the rebuild";

    GameObject::destroy(&fixed.gameObject());
    run(1.0f);
    EXPECT_FALSE(hinge.isBuilt()) << "nothing left to hold on to";
    EXPECT_LT(swinging.transform().position().y, 0.0f) << "it falls free";
}

TEST_F(JointScene, AConnectedBodyNamedByPathIsFoundWhenTheJointIsBuilt) {
    GameObject& rig = GameObject::create("rig");
    Rigidbody& post = addBar("post");
    Rigidbody& arm = addBar("arm", 1.0f);
    post.transform().setParent(&rig.transform(), true);
    arm.transform().setParent(&rig.transform(), true);
    auto& hinge = arm.gameObject().addComponent<HingeJoint>();
    hinge.anchor = {-0.5f, 0, 0};
    hinge.axis = {0, 0, 1};
    hinge.connectedBody.setPath("../post");
    steps(30);
    EXPECT_TRUE(hinge.isBuilt());
    EXPECT_EQ(hinge.connectedBody.get(), &post.gameObject());
    // Both fall: tied to the world, the arm's end would have stayed up at the pin.
    EXPECT_LT(anchorOf(hinge).y, 1.0f);
    EXPECT_LT(Vector3::distance(anchorOf(hinge), post.transform().transformPoint({0.5f, 0, 0})), 0.05f)
        << "held by the post's end";
}

/// Bit patterns of every link's pose after a few seconds of a swinging chain.
std::vector<std::uint32_t> swingChain() {
    Runtime runtime;
    std::vector<Rigidbody*> links;
    for (int i = 0; i < 6; ++i) {
        links.push_back(&addBar("link", static_cast<float>(i)));
        auto& cone = links.back()->gameObject().addComponent<ConeTwistJoint>();
        cone.anchor = {-0.5f, 0, 0};
        cone.swingSpan1 = 40.0f;
        cone.swingSpan2 = 25.0f;
        cone.twistSpan = 15.0f;
        if (i > 0) {
            cone.connectedBody.set(&links[static_cast<std::size_t>(i) - 1]->gameObject());
        }
    }
    runtime.runFor(4.0f, kPhysicsStep);
    std::vector<std::uint32_t> bits;
    for (const Rigidbody* b : links) {
        const Vector3 p = b->transform().position();
        const Quaternion q = b->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
            std::uint32_t u = 0;
            std::memcpy(&u, &f, sizeof u);
            bits.push_back(u);
        }
    }
    return bits;
}

TEST(JointDeterminism, AChainOfConeTwistLinksSwingsTheSameBitsEveryRun) {
    const auto first = swingChain();
    EXPECT_EQ(first, swingChain());
}

} // namespace
