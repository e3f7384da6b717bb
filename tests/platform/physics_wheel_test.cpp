/*
 * Checks wheel suspension, tyre grip, steering, brakes and settings against values worked out by
 * hand from mass, spring rate and friction curve. Most tests share a fixture that builds a car on
 * a flat plane, let it settle for a while, apply torque or steering, and compare wheel readings
 * with the body's motion. Tests that need several independent worlds construct a Runtime for each
 * before building objects, because objects are created without naming the world they belong to.
 * The car leaves the suspension at its defaults, so the expected figures depend on those defaults.
 */
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kMass = 1000.0f;
constexpr float kRadius = 0.35f;
// Neither this nor kSpring is written to a wheel. The expected compressions hold only while both
// equal the WheelCollider defaults.
constexpr float kTravel = 0.3f;
constexpr float kSpring = 35000.0f;
constexpr float kGravity = 9.81f;
constexpr float kWheelDrop = 0.25f; ///< wheel tops sit this far below the body's origin

/// A 1000 kg car body on four default-tuned wheels over a ground plane.
struct Car {
    Rigidbody* body{nullptr};
    // Order matters: front left, front right, rear left, rear right. setMotor and the tests take
    // indices 0 and 1 as the front axle.
    std::vector<WheelCollider*> wheels;

    // Also creates the plane, under the name "ground", which the slope test looks up to tilt it.
    // The Runtime that will step the car has to exist before this call.
    static Car build() {
        Car car;
        GameObject::create("ground").addComponent<PlaneCollider>();
        GameObject& go = GameObject::create("car");
        // A wheel reaches 0.3 + 0.35 = 0.65 m below its mount, and the mounts start at 0.8 - 0.25
        // = 0.55 m. The tyres therefore touch from the start, with the springs pressed in by 0.1
        // m.
        go.transform().setPosition({0, 0.8f, 0});
        go.addComponent<BoxCollider>().setSize({1.6f, 0.5f, 3.0f});
        car.body = &go.addComponent<Rigidbody>();
        car.body->setMass(kMass);
        const Vector3 corners[4] = {{-0.8f, -kWheelDrop, 1.2f},
                                    {0.8f, -kWheelDrop, 1.2f},
                                    {-0.8f, -kWheelDrop, -1.2f},
                                    {0.8f, -kWheelDrop, -1.2f}};
        for (const Vector3& at : corners) {
            GameObject& w = GameObject::create("wheel");
            w.transform().setParent(&go.transform(), false);
            w.transform().setLocalPosition(at);
            auto& wheel = w.addComponent<WheelCollider>();
            wheel.setRadius(kRadius);
            car.wheels.push_back(&wheel);
        }
        return car;
    }
    void setMotor(float front, float rear) const {
        for (std::size_t i = 0; i < 4; ++i) {
            wheels[i]->setMotorTorque(i < 2 ? front : rear);
        }
    }
    void setBrake(float torque) const {
        for (WheelCollider* w : wheels) {
            w->setBrakeTorque(torque);
        }
    }
};

class WheelTest : public kex::test::PhysicsScene {
  protected:
    void SetUp() override {
        car = Car::build();
        body = car.body;
        wheels = car.wheels;
    }
    void setMotor(float front, float rear) const { car.setMotor(front, rear); }
    void setBrake(float torque) const { car.setBrake(torque); }
    // Projects the velocity on the body's own forward axis, so the result is negative in reverse
    // and leaves out sideways sliding.
    [[nodiscard]] float forwardSpeed() const {
        return Vector3::dot(body->velocity(), body->transform().forward());
    }

    Car car;
    Rigidbody* body{nullptr};
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelTest, BodyRestsLevelOnItsSuspensionAtTheExpectedCompression) {
    run(4.0f);
    // Each wheel carries a quarter: compression = target · travel + m·g / (4·k).
    const float compression = 0.5f * kTravel + kMass * kGravity / (4.0f * kSpring);
    for (const WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->compression(), compression, 1e-3f);
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.force, kMass * kGravity / 4.0f, 5.0f);
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
        EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 1e-4f);
        Vector3 centre;
        Quaternion turn;
        w->getWorldPose(centre, turn);
        EXPECT_NEAR(centre.y, kRadius, 1e-3f); // drawn wheels stand on the ground
    }
    // Adds up the stack from the ground: wheel radius, the travel still left, then the drop from
    // body origin to mount. That gives 0.35 + 0.08 + 0.25 = 0.68 m.
    const float height = kRadius + (kTravel - compression) + kWheelDrop;
    EXPECT_NEAR(body->transform().position().y, height, 2e-3f);
    EXPECT_LT(Quaternion::angle(body->transform().rotation(), Quaternion::identity()), 0.05f);
}

TEST_F(WheelTest, AtRestNothingJitters) {
    run(3.0f);
    const Vector3 start = body->transform().position();
    const Quaternion startTurn = body->transform().rotation();
    float maxSpeed = 0.0f;
    float maxTurn = 0.0f;
    for (int i = 0; i < 150; ++i) {
        // Stepped by hand so that the peaks are sampled after every step. A body shaking around
        // one spot could pass the start-to-end comparison alone.
        runtime.step(0.02f);
        maxSpeed = std::max(maxSpeed, body->velocity().magnitude());
        maxTurn = std::max(maxTurn, body->angularVelocity().magnitude());
    }
    EXPECT_LT(maxSpeed, 1e-3f);
    EXPECT_LT(maxTurn, 1e-3f);
    EXPECT_LT(Vector3::distance(body->transform().position(), start), 1e-3f);
    EXPECT_LT(Quaternion::angle(body->transform().rotation(), startTurn), 0.01f);
    for (const WheelCollider* w : wheels) {
        // Half a turn per minute at this radius is a rim speed of about 0.018 m/s.
        EXPECT_LT(std::fabs(w->rpm()), 0.5f);
    }
}

TEST_F(WheelTest, DrivesForwardUnderMotorTorqueAndStopsUnderBrakeTorque) {
    run(1.0f);
    setMotor(0.0f, 300.0f); // rear-wheel drive: 2 × 300 N·m at 0.35 m ≈ 1700 N
    run(3.0f);
    const float speed = forwardSpeed();
    // 1700 N on 1000 kg for 3 s gives about 5.1 m/s at most, as some of the torque goes into
    // spinning up the wheels. The two bounds leave room on both sides of that.
    EXPECT_GT(speed, 3.5f);
    EXPECT_LT(speed, 6.0f);
    EXPECT_LT(std::fabs(body->velocity().x), 0.05f);
    // Rolling: free wheels turn with the ground, driven ones a little faster (driving slip, negative).
    const float rolling = speed / (2.0f * 3.14159265f * kRadius) * 60.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        WheelHit hit;
        ASSERT_TRUE(wheels[i]->getGroundHit(hit));
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 1e-3f);
        if (i < 2) {
            EXPECT_NEAR(wheels[i]->rpm(), rolling, rolling * 0.01f);
            EXPECT_NEAR(hit.forwardSlip, 0.0f, 0.01f);
        } else {
            // 850 N on 2450 N of load: grip 0.35 on the curve's slope 2·1/0.4 is a slip of about 0.07.
            EXPECT_NEAR(hit.forwardSlip, -0.07f, 0.02f);
            EXPECT_GT(wheels[i]->rpm(), rolling);
        }
    }
    // Squat, not lift: the body stays at its ride height while it accelerates.
    EXPECT_NEAR(body->transform().position().y, 0.68f, 3e-3f);

    setMotor(0.0f, 0.0f);
    // With full grip on 2450 N of load the ground can turn a wheel with at most about 860 N·m, so
    // 1500 N·m on each wheel is enough to lock it.
    setBrake(1500.0f);
    // A single step, so that the slip is read while the car is still moving; at a standstill there
    // would be no braking slip left to see.
    runtime.step(0.02f);
    WheelHit braking;
    ASSERT_TRUE(wheels[0]->getGroundHit(braking));
    EXPECT_GT(braking.forwardSlip, 0.0f); // braking slip is positive
    run(3.0f);
    EXPECT_LT(body->velocity().magnitude(), 0.01f);
    const Vector3 stopped = body->transform().position();
    // Two more seconds with the brakes on show that the car holds its place and does not creep
    // after stopping.
    run(2.0f);
    EXPECT_LT(Vector3::distance(body->transform().position(), stopped), 1e-3f);
    EXPECT_GT(stopped.z, 5.0f); // it did go somewhere
}

TEST_F(WheelTest, SteeringRightTurnsTheBodyRight) {
    run(1.0f);
    // The rear wheels drive and only the front pair is steered, so the turn has to come from the
    // sideways grip of the front tyres.
    setMotor(0.0f, 200.0f);
    wheels[0]->setSteerAngle(15.0f);
    wheels[1]->setSteerAngle(15.0f);
    run(3.0f);
    EXPECT_GT(body->angularVelocity().y, 0.1f); // positive yaw turns forward towards right
    EXPECT_GT(body->transform().position().x, 0.5f);
    Vector3 centre;
    Quaternion turn;
    wheels[0]->getWorldPose(centre, turn);
    // The drawn front wheel is turned right of the body (its axle: spin does not move it).
    EXPECT_NEAR(Vector3::signedAngle(body->transform().right(), turn * Vector3::right(), Vector3::up()),
                15.0f, 1.0f);
}

TEST_F(WheelTest, GripFollowsTheFrictionCurve) {
    const WheelFrictionCurve c = wheels[0]->forwardFriction();
    // Engine defaults: forward 0.4 / 1 / 0.8 / 0.5 / 1, sideways 0.2 / 1 / 0.5 / 0.75 / 1.
    EXPECT_EQ(c.extremumSlip, 0.4f);
    EXPECT_EQ(c.asymptoteValue, 0.5f);
    EXPECT_EQ(wheels[0]->sidewaysFriction().asymptoteValue, 0.75f);
    struct Case {
        float slip;
        float grip;
    };
    // The sign of the slip does not matter, and beyond the asymptote slip of 0.8 the grip stays
    // flat, so 5.0 gives the same 0.5. Slip 0.6 lies midway between 0.4 and 0.8, and its grip
    // midway between 1 and 0.5, which is 0.75.
    const Case cases[] = {{0.0f, 0.0f}, {0.4f, 1.0f}, {-0.4f, 1.0f},
                          {0.8f, 0.5f}, {5.0f, 0.5f}, {0.6f, 0.75f}};
    for (const Case& k : cases) {
        EXPECT_NEAR(c.evaluate(k.slip), k.grip, 1e-5f) << k.slip;
    }
    EXPECT_GT(c.evaluate(0.1f), 0.0f);
    EXPECT_LT(c.evaluate(0.1f), c.evaluate(0.2f));
    WheelFrictionCurve stiff = c;
    stiff.stiffness = 2.0f;
    // Stiffness multiplies the result: the peak of 1 at slip 0.4 becomes 2.
    EXPECT_NEAR(stiff.evaluate(0.4f), 2.0f, 1e-5f);
}

TEST_F(WheelTest, LessGripLetsALockedWheelSlideFurther) {
    // The landing gear scales the whole curve with speed; the record is copied and set whole.
    const auto stoppingDistance = [](float grip) {
        // Each measurement gets its own world, so the second car starts from the same state as the
        // first and meets neither it nor the fixture's car.
        Runtime local;
        const Car c = Car::build();
        for (WheelCollider* w : c.wheels) {
            WheelFrictionCurve f = w->forwardFriction();
            // Both values are scaled and the slips are left alone, so the curve keeps its shape
            // and only its height changes.
            f.extremumValue *= grip;
            f.asymptoteValue *= grip;
            w->setForwardFriction(f);
        }
        // The car settles on its springs before it is given speed; otherwise the wheel loads, and
        // with them the grip, would still be swinging during the slide.
        local.runFor(1.0f, 0.02f);
        c.body->setVelocity({0, 0, 10});
        c.setBrake(100000.0f);
        // Five seconds are enough for both runs. At 0.5 g the slide from 10 m/s lasts about 2 s,
        // and at half that grip about 4 s.
        local.runFor(5.0f, 0.02f);
        // The car was built at z = 0 and slides along +z, so its final z is the distance covered.
        return c.body->transform().position().z;
    };
    const float full = stoppingDistance(1.0f);
    const float half = stoppingDistance(0.5f);
    // Sliding on the asymptote: 10²/(2·0.5·g) ≈ 10 m, twice that at half grip.
    EXPECT_NEAR(full, 10.2f, 1.5f);
    // The ratio cancels what both runs share, such as the short moment before the wheels lock, and
    // so tests the effect of grip more directly than the lengths do.
    EXPECT_NEAR(half / full, 2.0f, 0.25f);
}

TEST_F(WheelTest, WheelInTheAirSpinsFreely) {
    body->transform().setPosition({0, 5, 0});
    // Kinematic, so gravity does not pull the car down and the wheels hang far out of reach of the
    // ground for both runs.
    body->setIsKinematic(true);
    wheels[0]->setMotorTorque(10.0f);
    run(1.0f);
    EXPECT_FALSE(wheels[0]->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->getGroundHit(hit));
    EXPECT_GT(wheels[0]->rpm(), 10.0f);
    EXPECT_NEAR(wheels[0]->compression(), 0.0f, 1e-6f);
    wheels[0]->setMotorTorque(0.0f);
    wheels[0]->setBrakeTorque(100.0f);
    run(1.0f);
    // Exactly zero is expected: the brake must stop the wheel dead and not push it into turning
    // backwards.
    EXPECT_EQ(wheels[0]->rpm(), 0.0f);
}

TEST_F(WheelTest, AWheelBelowATurnedScaledStrutCastsFromItsMountsWorldPoint) {
    // The ray starts where the wheel's transform puts its mount, however deep below the body: a strut
    // turned about the vertical and scaled unevenly, the wheel offset inside it, the mount off its origin.
    GameObject& strut = GameObject::create("strut");
    strut.transform().setParent(&body->transform(), false);
    strut.transform().setLocalPosition({-0.8f, -kWheelDrop, 1.2f});
    strut.transform().setLocalEulerAngles({0, 90, 0});
    strut.transform().setLocalScale({2, 1, 0.5f});
    Transform& mount = wheels[0]->transform();
    mount.setParent(&strut.transform(), false);
    // The strut's scale turns this offset into (0.2, 0, 0.1), and its quarter turn into (0.1, 0,
    // -0.2), so the mount sits at x = -0.7, z = 1.0 from the body. Leaving out the scale would
    // shift it by 0.1 m on both axes, far more than the tolerance below.
    mount.setLocalPosition({0.1f, 0, 0.2f});
    mount.setLocalEulerAngles({0, -30, 0});
    wheels[0]->setCenter({0.05f, 0, 0.1f});
    // Taken before the step, which is fine for x and z because one step from a level start hardly
    // moves the body sideways.
    const Vector3 expected = mount.transformPoint(wheels[0]->center());
    steps(1);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->getGroundHit(hit));
    EXPECT_NEAR(hit.point.x, expected.x, 1e-4f);
    EXPECT_NEAR(hit.point.z, expected.z, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
}

TEST_F(WheelTest, SettingsComeThroughFieldsAndBadOnesAreRefused) {
    registerPhysicsComponents();
    EXPECT_TRUE(ComponentRegistry::instance().has("WheelCollider"));
    GameObject& go = GameObject::create("spare");
    // Creation by name depends on the registration above. It returns a general component, so the
    // cast also proves that the name produced a wheel.
    auto* wheel = dynamic_cast<WheelCollider*>(go.addComponent("WheelCollider"));
    ASSERT_NE(wheel, nullptr);

    /// Writes settings by name, as a scene file does.
    struct Writer : FieldVisitorBase {
        std::string prefix;
        void field(std::string_view name, float& v) override {
            // Members of a record are matched by their full path, so "spring" inside
            // "suspensionSpring" arrives as "suspensionSpring.spring". This keeps the two friction
            // records apart, as they have the same member names.
            const std::string key = prefix + std::string(name);
            if (key == "radius")
                v = 0.6f;
            if (key == "suspensionDistance")
                v = 0.2f;
            if (key == "suspensionSpring.spring")
                v = 50000.0f;
            if (key == "suspensionSpring.targetPosition")
                v = 1.5f; // clamped to 1
            if (key == "forwardFriction.extremumValue")
                v = 20000.0f;
            if (key == "sidewaysFriction.stiffness")
                v = 0.5f;
            if (key == "mass")
                v = -1.0f; // refused
        }
        void field(std::string_view name, Vector3& v) override {
            if (name == "center")
                v = {0, 0.1f, 0};
        }
        void record(std::string_view name, const std::function<void(FieldVisitor&)>& members) override {
            // The old prefix is put back after the members are visited; otherwise the fields that
            // follow would be looked up under this record's name.
            const std::string saved = prefix;
            prefix += std::string(name) + ".";
            members(*this);
            prefix = saved;
        }
    } writer;
    // Starts capturing before the fields are written, because the refusal of the negative mass is
    // logged during that call.
    LogCapture log;
    wheel->fields(writer);
    EXPECT_EQ(wheel->radius(), 0.6f);
    EXPECT_EQ(wheel->suspensionDistance(), 0.2f);
    EXPECT_EQ(wheel->center(), Vector3(0, 0.1f, 0));
    EXPECT_EQ(wheel->suspensionSpring().spring, 50000.0f);
    EXPECT_EQ(wheel->suspensionSpring().targetPosition, 1.0f);
    EXPECT_EQ(wheel->suspensionSpring().damper, 4500.0f);
    EXPECT_EQ(wheel->forwardFriction().extremumValue, 20000.0f);
    EXPECT_EQ(wheel->sidewaysFriction().stiffness, 0.5f);
    // The refused value leaves the previous mass in place, here the default of 20.
    EXPECT_EQ(wheel->mass(), 20.0f);
    EXPECT_EQ(log.countContaining("mass must be"), 1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The same bad values are sent three times, but each kind of message may appear only once, so
    // a script that repeats a mistake every frame does not flood the log.
    for (int i = 0; i < 3; ++i) {
        wheel->setMotorTorque(nan);
        wheel->setRadius(0.0f);
    }
    EXPECT_EQ(log.countContaining("motor torque is not a finite number"), 1);
    EXPECT_EQ(log.countContaining("radius must be"), 1);
    EXPECT_EQ(wheel->radius(), 0.6f);
    // A wheel with no body says so once and does nothing.
    run(0.1f);
    // The spare object carries a wheel but no Rigidbody, and the wheel keeps quiet after its first
    // complaint although several steps have run.
    EXPECT_EQ(log.countContaining("a wheel needs a Rigidbody"), 1);
    EXPECT_FALSE(wheel->isGrounded());
}

TEST(WheelLoadTest, AnyLoadSettlesStillOnThreeWheelsEvenPastTheSpringsRange) {
    struct Case {
        const char* name;
        float mass;
        float dropHeight;
        // At full travel a spring gives 35000 · 0.15 = 5250 N. The rear wheel carries half the
        // weight: 4415 N for 900 kg, which fits, while at 10000 kg even a front wheel carries
        // about 24500 N.
        bool bottomsOut; ///< heavier than the springs can hold: rests on the bump stops
    };
    const Case cases[] = {
        {"car", 900.0f, 0.8f, false},
        {"heavy, on the bump stops", 10000.0f, 0.8f, true},
        {"light body on stiff springs", 10.0f, 0.8f, false},
        {"feather", 1.0f, 0.8f, false},
        {"dropped from 3 m", 900.0f, 3.0f, false},
        {"heavy dropped from 3 m", 10000.0f, 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        GameObject::create("ground").addComponent<PlaneCollider>();
        GameObject& go = GameObject::create("body");
        go.transform().setPosition({0, c.dropHeight, 0});
        go.addComponent<BoxCollider>().setSize({1.6f, 0.2f, 3.0f});
        auto& rb = go.addComponent<Rigidbody>();
        rb.setMass(c.mass);
        std::vector<WheelCollider*> wheels;
        // Two in front, one behind: the rear wheel carries half, so the body sits pitched.
        for (const Vector3 at : {Vector3{-0.8f, -kWheelDrop, 1.2f}, Vector3{0.8f, -kWheelDrop, 1.2f},
                                 Vector3{0.0f, -kWheelDrop, -1.2f}}) {
            GameObject& w = GameObject::create("wheel");
            w.transform().setParent(&go.transform(), false);
            w.transform().setLocalPosition(at);
            wheels.push_back(&w.addComponent<WheelCollider>());
            wheels.back()->setRadius(kRadius);
        }
        runtime.runFor(6.0f, 0.02f);
        const Vector3 settled = go.transform().position();
        float motion = 0.0f;
        for (int i = 0; i < 100; ++i) {
            runtime.step(0.02f);
            // Linear and angular speed are added so that one peak covers both, and it is taken
            // over 100 steps to catch a shake that a single reading could miss.
            motion = std::max(motion, rb.velocity().magnitude() + rb.angularVelocity().magnitude());
        }
        EXPECT_LT(motion, 1e-3f);
        // Unbraked wheels roll almost freely: what is left of the landing may drift by well under a mm.
        EXPECT_LT(Vector3::distance(go.transform().position(), settled), 1e-3f);
        // A pitched body on free wheels must not roll away on its own.
        EXPECT_LT(std::fabs(settled.z), 0.05f);
        for (const WheelCollider* w : wheels) {
            EXPECT_TRUE(w->isGrounded());
            // Compares two yes-or-no answers, so it fails both when a light body reaches the stops
            // and when a heavy one stays off them. The small margin absorbs rounding at full
            // travel.
            EXPECT_EQ(w->compression() >= kTravel - 1e-4f, c.bottomsOut) << w->compression();
        }
    }
}

TEST(WheelSlopeTest, BrakesHoldABodyOnASlopeAndFreeWheelsRollDown) {
    struct Case {
        const char* name;
        // Tilting about x makes the slope run along the rolling direction, where only brakes can
        // hold the car. Tilting about z makes it run across, where the tyres' sideways grip holds
        // it without brakes.
        Vector3 tilt; ///< of the ground and the body, degrees
        float brake;
        bool rolls;
    };
    const Case cases[] = {
        {"parked uphill, 10°", {10, 0, 0}, 2000.0f, false},
        {"parked uphill, 25°", {25, 0, 0}, 2000.0f, false},
        {"across a 10° slope, unbraked", {0, 0, 10}, 0.0f, false},
        {"free wheels on 10°", {10, 0, 0}, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        const Quaternion tilt = Quaternion::euler(c.tilt);
        const Car car = Car::build();
        // Tilt the ground Car::build made, and the car with it.
        GameObject::find("ground")->transform().setRotation(tilt);
        car.body->transform().setRotation(tilt);
        // The start height is turned along with the ground, so the car begins 0.8 m away from the
        // tilted plane, measured along its normal, just as it does on the flat.
        car.body->transform().setPosition(tilt * Vector3{0, 0.8f, 0});
        car.setBrake(c.brake);
        runtime.runFor(3.0f, 0.02f);
        // The first three seconds are for settling, so the springs' own movement is not counted as
        // creep.
        const Vector3 start = car.body->transform().position();
        runtime.runFor(3.0f, 0.02f);
        const float moved = Vector3::distance(car.body->transform().position(), start);
        // The bound is 80% of the distance covered from a standstill in 3 s: 0.5 · 9.81 · 0.174 ·
        // 9 · 0.8 ≈ 6.1 m. A free car is already rolling when its start is read, so it goes
        // further than that.
        if (c.rolls) {
            // Rolling down at about g·sin θ (the wheels' spin takes a little).
            EXPECT_GT(moved, 0.5f * 9.81f * std::sin(10.0f * math::kDeg2Rad) * 9.0f * 0.8f);
        } else {
            EXPECT_LT(moved, 1e-3f);
        }
    }
}

} // namespace
