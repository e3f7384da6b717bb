#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/bit_hash.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kDt = 0.02f;

using kex::test::expectNear;

/// Runs a function in every fixedUpdate of its object (how game code pushes bodies).
class Pusher : public Behaviour {
  public:
    void fixedUpdate() override {
        if (push) {
            push();
        }
    }
    std::function<void()> push;
};

class RigidbodyTest : public kex::test::PhysicsScene {
  protected:
    /// A unit box body of the given mass, floating (no gravity).
    Rigidbody& makeBox(const std::string& name, float mass, const Vector3& at = {}) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        go.addComponent<BoxCollider>();
        auto& rb = go.addComponent<Rigidbody>();
        rb.setMass(mass);
        rb.setUseGravity(false);
        rb.setAngularDrag(0.0f);
        return rb;
    }
};

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirUnits) {
    struct Case {
        ForceMode mode;
        float expectedLinear;  ///< after one step of a 10 N (or the like) push on 2 kg
        float expectedAngular; ///< after one step of a 1 N·m (or the like) turn, I = 2/6 kg·m²
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * kDt, 1.0f / (2.0f / 6.0f) * kDt},
        {ForceMode::Acceleration, 10.0f * kDt, 1.0f * kDt},
        {ForceMode::Impulse, 10.0f / 2.0f, 1.0f / (2.0f / 6.0f)},
        {ForceMode::VelocityChange, 10.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Runtime local;
        Rigidbody& linear = makeBox("linear", 2.0f);
        Rigidbody& angular = makeBox("angular", 2.0f, {10, 0, 0});
        // Added in two halves: pushes within a step add up.
        linear.addForce({5, 0, 0}, c.mode);
        linear.addForce({5, 0, 0}, c.mode);
        angular.addTorque({0, 1, 0}, c.mode);
        // Nothing moves before the step integrates.
        EXPECT_EQ(linear.velocity(), Vector3::zero());
        local.step(kDt);
        EXPECT_NEAR(linear.velocity().x, c.expectedLinear, 1e-4f);
        EXPECT_NEAR(angular.angularVelocity().y, c.expectedAngular, 1e-4f);
        // Pushes are used once.
        const Vector3 v = linear.velocity();
        local.step(kDt);
        expectNear(linear.velocity(), v, 1e-5f);
    }
}

TEST_F(RigidbodyTest, ForceAtAPointPushesAndTurnsAndPointVelocityFollows) {
    Rigidbody& rb = makeBox("box", 1.0f);
    // 1 N·s sideways at 0.5 m ahead of the centre: 1 m/s and 0.5 N·m·s of turn (I = 1/6).
    rb.addForceAtPosition({1, 0, 0}, {0, 0, 0.5f}, ForceMode::Impulse);
    steps(1);
    expectNear(rb.velocity(), {1, 0, 0}, 1e-4f);
    // r × F = (0, 0, 0.5) × (1, 0, 0) = (0, 0.5, 0): ω = 0.5 · 6 = 3 rad/s about +y.
    expectNear(rb.angularVelocity(), {0, 3, 0}, 1e-3f);
    const Vector3 c = rb.worldCenterOfMass();
    const Vector3 tip = c + Vector3{0, 0, 1};
    expectNear(rb.getPointVelocity(tip), rb.velocity() + Vector3::cross(rb.angularVelocity(), {0, 0, 1}),
               1e-5f);
}

TEST_F(RigidbodyTest, RelativeForcesAndTorquesUseTheBodysAxes) {
    Rigidbody& rb = makeBox("box", 1.0f);
    rb.transform().setRotation(Quaternion::euler(0, 90, 0)); // its forward is world +x
    rb.addRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    rb.addRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);
    steps(1);
    expectNear(rb.velocity(), {1, 0, 0}, 1e-4f);
    expectNear(rb.angularVelocity(), {1, 0, 0}, 1e-4f);
}

TEST_F(RigidbodyTest, CentreOfMassAndInertiaComeFromTheColliders) {
    GameObject& go = GameObject::create("body");
    go.transform().setPosition({5, 0, 0});
    go.transform().setRotation(Quaternion::euler(0, 30, 0));
    auto& big = go.addComponent<BoxCollider>();
    big.setSize({2, 1, 4});
    GameObject& tail = GameObject::create("tail");
    tail.transform().setParent(&go.transform(), false);
    tail.transform().setLocalPosition({0, 0, -4});
    tail.addComponent<BoxCollider>().setSize({2, 1, 4});
    auto& rb = go.addComponent<Rigidbody>();
    rb.setMass(6.0f);
    // Two equal boxes: the centre is halfway; each weighs 3 kg.
    expectNear(rb.centerOfMass(), {0, 0, -2}, 1e-5f);
    expectNear(rb.worldCenterOfMass(), go.transform().transformPoint({0, 0, -2}), 1e-4f);
    const float m = 3.0f;
    const Vector3 own{m / 12 * (1 + 16), m / 12 * (4 + 16), m / 12 * (4 + 1)};
    // Parallel axes, 2 m off the centre along z, for x and y.
    expectNear(rb.inertiaTensor(), {2 * (own.x + m * 4), 2 * (own.y + m * 4), 2 * own.z}, 1e-3f);
    EXPECT_EQ(rb.inertiaTensorRotation(), Quaternion::identity());
}

TEST_F(RigidbodyTest, TurnedCollidersGiveTheirPrincipalAxes) {
    GameObject& go = GameObject::create("body");
    GameObject& part = GameObject::create("part");
    part.transform().setParent(&go.transform(), false);
    part.transform().setLocalRotation(Quaternion::euler(0, 0, 30));
    part.addComponent<BoxCollider>().setSize({4, 1, 1});
    auto& rb = go.addComponent<Rigidbody>();
    // The tensor in the object's axes, rebuilt from the principal moments and their rotation,
    // equals the box's own tensor turned by 30°.
    const Quaternion r = rb.inertiaTensorRotation();
    const Vector3 i = rb.inertiaTensor();
    const Vector3 axis = part.transform().right(); // the box's long axis
    const Vector3 local = r.inverse() * axis;
    const float along = local.x * local.x * i.x + local.y * local.y * i.y + local.z * local.z * i.z;
    EXPECT_NEAR(along, 1.0f / 12.0f * 2.0f, 1e-4f); // m/12·(1 + 1), the small moment
    EXPECT_GT(Quaternion::angle(r, Quaternion::identity()), 1.0f);
}

TEST_F(RigidbodyTest, BodyWithoutCollidersWeighsAsASolidBoxOfItsScale) {
    GameObject& go = GameObject::create("body");
    go.transform().setLocalScale({2, 1, 4});
    auto& rb = go.addComponent<Rigidbody>();
    rb.setMass(12.0f);
    expectNear(rb.inertiaTensor(), {1 + 16, 4 + 16, 4 + 1}, 1e-4f);
    expectNear(rb.centerOfMass(), {}, 1e-6f);
}

TEST_F(RigidbodyTest, BodyTurnsAboutItsCentreOfMassAndTheObjectFollows) {
    Rigidbody& rb = makeBox("box", 1.0f, {0, 10, 0});
    rb.setCenterOfMass({1, 0, 0});
    // Setting the centre does not move the object.
    expectNear(rb.transform().position(), {0, 10, 0}, 1e-6f);
    expectNear(rb.worldCenterOfMass(), {1, 10, 0}, 1e-6f);
    rb.setAngularVelocity({0, 1, 0});
    steps(100); // 2 rad
    expectNear(rb.worldCenterOfMass(), {1, 10, 0}, 1e-4f);
    // The origin swung around the centre: 1 m away, turned by 2 rad about +y.
    const Vector3 expected =
        Vector3{1, 10, 0} + Quaternion::angleAxis(2.0f * math::kRad2Deg, Vector3::up()) * Vector3{-1, 0, 0};
    expectNear(rb.transform().position(), expected, 1e-3f);
    expectNear(rb.position(), rb.transform().position(), 1e-5f);
    // A spinning body keeps its centre's speed when the centre moves: the new centre point's velocity.
    const Vector3 w = rb.angularVelocity();
    const Vector3 before = rb.getPointVelocity(rb.transform().position());
    rb.setCenterOfMass({});
    expectNear(rb.velocity(), before, 1e-4f);
    expectNear(rb.angularVelocity(), w, 1e-6f);
}

TEST_F(RigidbodyTest, InertiaTensorSetEveryStepHoldsAndShapesTheTurn) {
    Rigidbody& rb = makeBox("box", 1.0f);
    auto& pusher = rb.gameObject().addComponent<Pusher>();
    int step = 0;
    pusher.push = [&]() {
        // The flight model reads the tensor and writes it back (reshaped) every step.
        rb.setInertiaTensor({2, 4, 8});
        if (step++ == 0) {
            rb.addTorque({0, 1, 0}, ForceMode::Impulse);
        }
    };
    steps(1);
    expectNear(rb.inertiaTensor(), {2, 4, 8}, 0.0f);
    expectNear(rb.angularVelocity(), {0, 0.25f, 0}, 1e-5f);
    // An explicit tensor stays when colliders change.
    rb.gameObject().getComponent<BoxCollider>()->setSize({3, 3, 3});
    steps(1);
    expectNear(rb.inertiaTensor(), {2, 4, 8}, 0.0f);
    rb.resetInertiaTensor();
    pusher.push = nullptr;
    EXPECT_NEAR(rb.inertiaTensor().x, 1.0f / 12.0f * 18.0f, 1e-4f);
}

TEST_F(RigidbodyTest, MovingTheTransformMovesTheBodyAndKeepsItsVelocity) {
    Rigidbody& rb = makeBox("box", 1.0f);
    rb.setVelocity({1, 0, 0});
    steps(1);
    rb.transform().setPosition({0, 50, 0});
    rb.transform().setRotation(Quaternion::euler(0, 90, 0));
    steps(1);
    expectNear(rb.transform().position(), {kDt, 50, 0}, 1e-4f);
    EXPECT_LT(Quaternion::angle(rb.rotation(), Quaternion::euler(0, 90, 0)), 1e-2f);
    expectNear(rb.velocity(), {1, 0, 0}, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirMovesAndPushDynamicOnes) {
    Rigidbody& pusher = makeBox("pusher", 1.0f, {-1.05f, 0, 0});
    pusher.setIsKinematic(true);
    Rigidbody& crate = makeBox("crate", 1.0f, {0, 0, 0});
    pusher.addForce({100, 0, 0}); // ignored
    steps(2);
    EXPECT_EQ(pusher.transform().position(), Vector3(-1.05f, 0, 0));
    for (int i = 1; i <= 25; ++i) {
        pusher.movePosition({-1.05f + 0.02f * static_cast<float>(i), 0, 0}); // 1 m/s
        steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, -0.55f, 1e-4f);
    EXPECT_NEAR(pusher.velocity().x, 1.0f, 1e-3f);
    EXPECT_GT(crate.transform().position().x, 0.4f); // pushed along
    // A teleport through the transform gives no velocity.
    pusher.transform().setPosition({-10, 0, 0});
    steps(1);
    EXPECT_NEAR(pusher.velocity().magnitude(), 0.0f, 1e-4f);
    // Let go: the body starts at rest and falls with gravity.
    pusher.setIsKinematic(false);
    pusher.setUseGravity(true);
    steps(1);
    EXPECT_NEAR(pusher.velocity().y, -9.81f * kDt, 1e-4f);
}

TEST_F(RigidbodyTest, LeavingTheWorldKeepsTheVelocityButDropsForcesNotYetIntegrated) {
    Rigidbody& rb = makeBox("box", 1.0f);
    rb.setVelocity({1, 0, 0});
    steps(1);
    // An impulse given just before the object is switched off must not wait for its return: it would
    // kick the body long after the moment it was meant for.
    rb.addForce({0, 10, 0}, ForceMode::Impulse);
    rb.gameObject().setActive(false);
    EXPECT_FALSE(rb.isInWorld());
    steps(3);
    rb.gameObject().setActive(true);
    steps(1);
    expectNear(rb.velocity(), {1, 0, 0}, 1e-5f);
    EXPECT_NEAR(rb.transform().position().x, 2.0f * kDt, 1e-4f) << "no motion while switched off";
}

TEST_F(RigidbodyTest, FrozenRotationStaysPut) {
    Rigidbody& rb = makeBox("box", 1.0f);
    rb.setFreezeRotation(true);
    EXPECT_TRUE(rb.freezeRotation());
    rb.addTorque({5, 5, 5}, ForceMode::Impulse);
    rb.addForceAtPosition({0, 0, 10}, {1, 1, 0}, ForceMode::Impulse);
    steps(10);
    EXPECT_LT(Quaternion::angle(rb.rotation(), Quaternion::identity()), 1e-3f);
    EXPECT_GT(rb.velocity().z, 9.0f);
    // Single frozen axis: the others still turn.
    rb.setFreezeRotation(false);
    rb.setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    rb.addTorque({1, 1, 1}, ForceMode::VelocityChange);
    steps(5);
    EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().z, 0.0f, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().y, 1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, BodiesNeverSleep) {
    GameObject::create("ground").addComponent<PlaneCollider>();
    GameObject& go = GameObject::create("box");
    go.transform().setPosition({0, 0.5f, 0});
    go.addComponent<BoxCollider>();
    auto& rb = go.addComponent<Rigidbody>();
    steps(500); // ten seconds at rest
    EXPECT_FALSE(rb.isSleeping());
    // A small push still moves it at once (friction 0.6: 10 N on 1 kg beats 5.9 N).
    rb.addForce({10, 0, 0});
    steps(1);
    EXPECT_GT(rb.velocity().x, 0.01f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayWithinItsRadiusOnly) {
    struct Case {
        Vector3 at;
        float radius;
        float upwards;
        float expectedSpeed; ///< of the body's centre after an impulse of 10 N·s on 1 kg
    };
    // The box's near face is 0.5 m from its centre: distances are measured to it.
    const Case cases[] = {
        {{-2.5f, 0, 0}, 4.0f, 0.0f, 10.0f * (1.0f - 2.0f / 4.0f)}, // 2 m from the face: half
        {{-2.5f, 0, 0}, 0.0f, 0.0f, 10.0f},                        // no radius: no fall-off
        {{-5.5f, 0, 0}, 4.0f, 0.0f, 0.0f},                         // out of reach
    };
    for (const Case& c : cases) {
        Runtime local;
        Rigidbody& rb = makeBox("box", 1.0f);
        rb.addExplosionForce(10.0f, c.at, c.radius, c.upwards, ForceMode::Impulse);
        local.step(kDt);
        EXPECT_NEAR(rb.velocity().magnitude(), c.expectedSpeed, 1e-3f);
        if (c.expectedSpeed > 0) {
            EXPECT_GT(rb.velocity().x, 0.0f);
        }
    }
    Runtime local;
    Rigidbody& rb = makeBox("box", 1.0f);
    rb.addExplosionForce(10.0f, {-2.5f, 0, 0}, 10.0f, 2.0f, ForceMode::Impulse);
    local.step(kDt);
    EXPECT_GT(rb.velocity().y, 0.5f); // the upwards modifier lifts
}

TEST_F(RigidbodyTest, AngularSpeedIsCappedWhereTheBodySaysSo) {
    Rigidbody& rb = makeBox("box", 1.0f);
    EXPECT_EQ(rb.maxAngularVelocity(), 7.0f);
    rb.addTorque({0, 100, 0}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_NEAR(rb.angularVelocity().magnitude(), 7.0f, 1e-3f);
    rb.setMaxAngularVelocity(50.0f);
    rb.addTorque({0, 100, 0}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_NEAR(rb.angularVelocity().magnitude(), 50.0f, 1e-2f);
}

TEST_F(RigidbodyTest, BadInputIsRefusedWithOneWarningAndNeverPoisonsTheWorld) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> act;
        const char* warning; ///< part of the one warning expected
    };
    const Case cases[] = {
        {"NaN force",
         [nan](Rigidbody& rb) {
             rb.addForce({nan, 0, 0});
         },
         "force is not a finite number"},
        {"infinite torque",
         [inf](Rigidbody& rb) {
             rb.addTorque({0, inf, 0});
         },
         "torque is not a finite number"},
        {"NaN force position",
         [nan](Rigidbody& rb) {
             rb.addForceAtPosition({1, 0, 0}, {nan, 0, 0});
         },
         "force position"},
        {"infinite velocity",
         [inf](Rigidbody& rb) {
             rb.setVelocity({inf, 0, 0});
         },
         "velocity is not a finite"},
        {"zero mass", [](Rigidbody& rb) { rb.setMass(0.0f); }, "mass must be"},
        {"negative mass", [](Rigidbody& rb) { rb.setMass(-3.0f); }, "mass must be"},
        {"NaN mass", [nan](Rigidbody& rb) { rb.setMass(nan); }, "mass must be"},
        {"zero inertia",
         [](Rigidbody& rb) {
             rb.setInertiaTensor({1, 0, 1});
         },
         "inertia tensor must be"},
        {"NaN centre of mass",
         [nan](Rigidbody& rb) {
             rb.setCenterOfMass({0, nan, 0});
         },
         "centre of mass"},
        {"NaN box size",
         [nan](Rigidbody& rb) {
             rb.gameObject().getComponent<BoxCollider>()->setSize({1, nan, 1});
         },
         "size is not a finite number"},
        {"zero box size",
         [](Rigidbody& rb) {
             rb.gameObject().getComponent<BoxCollider>()->setSize({1, 0, 1});
         },
         "size is zero"},
        {"NaN transform",
         [nan](Rigidbody& rb) {
             rb.transform().setPosition({nan, 0, 0});
         },
         "non-finite pose"},
        {"absurd impulse",
         [](Rigidbody& rb) {
             rb.addForce({1e30f, 0, 0}, ForceMode::Impulse);
         },
         "faster than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        LogCapture log;
        GameObject::create("ground").addComponent<PlaneCollider>();
        Rigidbody& victim = makeBox("victim", 1.0f, {0, 5, 0});
        Rigidbody& bystander = makeBox("bystander", 1.0f, {3, 0.5f, 0});
        bystander.setUseGravity(true);
        for (int i = 0; i < 3; ++i) {
            c.act(victim);
            local.step(kDt);
        }
        local.runFor(2.0f, kDt);
        EXPECT_EQ(log.countContaining(c.warning), 1) << ::testing::PrintToString(log.texts());
        EXPECT_TRUE(victim.transform().position().isFinite());
        EXPECT_TRUE(victim.velocity().isFinite());
        EXPECT_TRUE(victim.angularVelocity().isFinite());
        EXPECT_TRUE(victim.inertiaTensor().isFinite());
        // The rest of the world goes on as ever.
        EXPECT_NEAR(bystander.transform().position().y, 0.5f, 0.01f);
        EXPECT_NEAR(bystander.transform().position().x, 3.0f, 1e-3f);
    }
}

/// The NASA six-degree-of-freedom check case 2: a uniform brick tumbling free (NASA/TM-2015-218675).
TEST_F(RigidbodyTest, TumblingBrickFollowsEulersEquations) {
    constexpr double kSize[3] = {0.2032, 0.1016, 0.05715}; // 8 × 4 × 2.25 in
    constexpr double kMass = 2.268;
    constexpr double kDeg = 3.14159265358979323846 / 180.0;
    constexpr double kStep = 1.0 / 60.0;
    constexpr int kSteps = 30 * 60;
    const double inertia[3] = {kMass / 12 * (kSize[1] * kSize[1] + kSize[2] * kSize[2]),
                               kMass / 12 * (kSize[0] * kSize[0] + kSize[2] * kSize[2]),
                               kMass / 12 * (kSize[0] * kSize[0] + kSize[1] * kSize[1])};

    // Reference: Euler's equations in body axes, I·ω̇ = (I·ω) × ω, by classical Runge-Kutta.
    using V = std::array<double, 3>;
    const auto rate = [&inertia](const V& w) {
        const V l{inertia[0] * w[0], inertia[1] * w[1], inertia[2] * w[2]};
        const V c{l[1] * w[2] - l[2] * w[1], l[2] * w[0] - l[0] * w[2], l[0] * w[1] - l[1] * w[0]};
        return V{c[0] / inertia[0], c[1] / inertia[1], c[2] / inertia[2]};
    };
    const auto add = [](const V& a, const V& b, double s) {
        return V{a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s};
    };
    V reference{10 * kDeg, 20 * kDeg, 30 * kDeg};
    for (int i = 0; i < kSteps; ++i) {
        const V k1 = rate(reference);
        const V k2 = rate(add(reference, k1, kStep / 2));
        const V k3 = rate(add(reference, k2, kStep / 2));
        const V k4 = rate(add(reference, k3, kStep));
        for (int j = 0; j < 3; ++j) {
            reference[j] += kStep / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
        }
    }

    Time::setFixedDeltaTime(static_cast<float>(kStep));
    GameObject& brick = GameObject::create("brick");
    brick.addComponent<BoxCollider>().setSize(
        {static_cast<float>(kSize[0]), static_cast<float>(kSize[1]), static_cast<float>(kSize[2])});
    auto& rb = brick.addComponent<Rigidbody>();
    rb.setMass(static_cast<float>(kMass));
    rb.setUseGravity(false);
    rb.setAngularDrag(0.0f);
    EXPECT_NEAR(rb.inertiaTensor().x, inertia[0], 1e-7);
    EXPECT_NEAR(rb.inertiaTensor().y, inertia[1], 1e-7);
    EXPECT_NEAR(rb.inertiaTensor().z, inertia[2], 1e-7);
    rb.setAngularVelocity(
        {static_cast<float>(10 * kDeg), static_cast<float>(20 * kDeg), static_cast<float>(30 * kDeg)});
    for (int i = 0; i < kSteps; ++i) {
        runtime.step(static_cast<float>(kStep));
    }
    const Vector3 body = rb.rotation().inverse() * rb.angularVelocity();
    EXPECT_NEAR(body.x / kDeg, reference[0] / kDeg, 1.0);
    EXPECT_NEAR(body.y / kDeg, reference[1] / kDeg, 1.0);
    EXPECT_NEAR(body.z / kDeg, reference[2] / kDeg, 1.0);
    // The brick really tumbled (the middle axis is unstable): far from its start.
    EXPECT_GT(std::fabs(reference[0] / kDeg - 10.0), 1.0);
}

/// A scene with stacking, sliding, a trigger and a wheeled body, hashed after many steps.
std::uint64_t runScene(int stepCount) {
    Runtime rt;
    GameObject::create("ground").addComponent<PlaneCollider>();
    GameObject& zone = GameObject::create("zone");
    zone.transform().setPosition({0, 1, 6});
    auto& trigger = zone.addComponent<BoxCollider>();
    trigger.setSize({4, 2, 4});
    trigger.setIsTrigger(true);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 4; ++i) {
        GameObject& go = GameObject::create("crate");
        go.transform().setPosition({0.1f * static_cast<float>(i), 0.5f + 1.01f * static_cast<float>(i), 0});
        go.transform().setRotation(Quaternion::euler(0, 7.0f * static_cast<float>(i), 0));
        go.addComponent<BoxCollider>();
        bodies.push_back(&go.addComponent<Rigidbody>());
    }
    GameObject& ball = GameObject::create("ball");
    ball.transform().setPosition({-3, 2, 0});
    ball.addComponent<SphereCollider>();
    bodies.push_back(&ball.addComponent<Rigidbody>());
    bodies.back()->setVelocity({2, 0, 1});
    GameObject& cart = GameObject::create("cart");
    cart.transform().setPosition({5, 0.8f, 0});
    cart.addComponent<BoxCollider>().setSize({1.5f, 0.4f, 2.5f});
    auto& cartBody = cart.addComponent<Rigidbody>();
    cartBody.setMass(300.0f);
    bodies.push_back(&cartBody);
    for (const Vector3 at : {Vector3{-0.7f, 0, 1}, Vector3{0.7f, 0, 1}, Vector3{0, 0, -1}}) {
        GameObject& w = GameObject::create("wheel");
        w.transform().setParent(&cart.transform(), false);
        w.transform().setLocalPosition(at);
        auto& wheel = w.addComponent<WheelCollider>();
        wheel.setRadius(0.35f);
        wheel.setMotorTorque(at.z > 0 ? 40.0f : 0.0f);
        wheel.setSteerAngle(at.z > 0 ? 10.0f : 0.0f);
    }
    rt.runFrames(stepCount, 0.02f);
    kex::test::BitHash hash;
    for (const Rigidbody* b : bodies) {
        hash.add(b->transform().position());
        hash.add(b->velocity());
        hash.add(b->angularVelocity());
        hash.add(b->transform().rotation());
    }
    return hash.value();
}

TEST(PhysicsDeterminism, SameSceneGivesTheSameBitsAfterTenThousandSteps) {
    const std::uint64_t first = runScene(10000);
    EXPECT_EQ(runScene(10000), first);
    EXPECT_NE(runScene(100), runScene(101)); // the hash does see the state
}

} // namespace
