/*
 * Drives a simulated car through acceleration, braking, turning, parking and handover, and
 * compares the motion with ranges a real saloon would keep to. The tests write throttle, brake and
 * steer, advance the physics, then read speed, gear, position or wheel state. What the car does
 * with the inputs depends on its status: a player, traffic and an empty car respond differently to
 * the same pedals. Inputs stay in force until they are written again, so leftovers from an earlier
 * phase matter.
 */
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/car_controller.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/transform.hpp"
#include "support/car_rig.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace engine;
using kex::test::CarRig;
using kit::VehicleStatus;

class CarTest : public kex::test::PhysicsScene {
  protected:
    void SetUp() override { kex::test::addGroundPlane(); }
    /// Full throttle until the car reaches kmh (or gives up after limit seconds); false when it never does.
    bool accelerateTo(const CarRig& car, float kmh, float limit = 30.0f) {
        // Written once and left on. The car is still at full throttle when this returns, so the
        // caller has to write new inputs next.
        car.drive(1, 0, 0);
        for (float t = 0; t < limit; t += kex::test::kPhysicsStep) {
            steps(1);
            if (car.speedKmh() >= kmh) {
                return true;
            }
        }
        return false;
    }
    /// Holds a speed with throttle and brake for the given seconds while steering.
    void holdSpeed(const CarRig& car, float kmh, float seconds, const std::function<float(float)>& steer) {
        for (float t = 0; t < seconds; t += kex::test::kPhysicsStep) {
            const float error = kmh - car.speedKmh();
            // Being 2 km/h too slow gives 0.4 throttle and 5 km/h or more gives all of it, while
            // full brake takes 10 km/h too fast. Steering is asked for anew at every step.
            car.drive(std::clamp(error * 0.2f, 0.0f, 1.0f), std::clamp(-error * 0.1f, 0.0f, 1.0f), steer(t));
            steps(1);
        }
    }
};

TEST_F(CarTest, ShiftsUpToASteadyTopSpeed) {
    CarRig car = CarRig::build();
    car.drive(1, 0, 0);
    int highest = 1;
    float at120 = 0;
    for (int i = 0; i < 7500; ++i) { // 150 s
        steps(1);
        highest = std::max(highest, car.ai->currentGear());
        // At 0.02 s a step this is the 120 s mark, which leaves 30 s to show that the speed has
        // levelled off.
        if (i == 6000) {
            at120 = car.speedKmh();
        }
    }
    EXPECT_GE(highest, 4);
    EXPECT_GT(car.speedKmh(), 150.0f);
    EXPECT_NEAR(car.speedKmh(), at120, 2.0f) << "the last 30 s add next to nothing: drag holds the top speed";
    EXPECT_GT(car.ai->engineRpm(), 0.0f);
    EXPECT_NEAR(car.root->transform().position().x, 0.0f, 1.0f) << "straight ahead";
}

TEST_F(CarTest, BrakesStraightFromHundred) {
    CarRig car = CarRig::build();
    ASSERT_TRUE(accelerateTo(car, 100.0f));
    const Vector3 from = car.root->transform().position();
    const float heading = car.root->transform().rotation().eulerAngles().y;
    car.drive(0, 1, 0);
    // Stops as soon as the car is nearly still, because a player's car that keeps the brake
    // pressed at a standstill goes into reverse. The 500 steps cap the wait at 10 s.
    for (int i = 0; i < 500 && car.speedKmh() > 0.5f; ++i) {
        steps(1);
    }
    const Vector3 to = car.root->transform().position();
    EXPECT_LT(car.speedKmh(), 0.5f);
    EXPECT_LT(to.z - from.z, 55.0f) << "a mid-size saloon stops from 100 km/h in about 40 m";
    EXPECT_GT(to.z - from.z, 25.0f) << "not on the spot: tyres limit the braking";
    EXPECT_NEAR(to.x, from.x, 0.5f) << "stays in its lane";
    // Angles wrap at 360, so the difference is folded into -180 to 180. Going from 359 to 1 gives
    // -358, which becomes 2 degrees.
    const float turned =
        std::abs(std::remainder(car.root->transform().rotation().eulerAngles().y - heading, 360.0f));
    EXPECT_LT(turned, 3.0f);
}

TEST_F(CarTest, CirclesAtFullLockAtTwentyKmh) {
    CarRig car = CarRig::build();
    ASSERT_TRUE(accelerateTo(car, 20.0f));
    // Lets the car settle into its circle first, so the entry to the turn does not widen the
    // measured path.
    holdSpeed(car, 20.0f, 6.0f, [](float) { return 1.0f; });
    // One more lap's worth: the path's extent gives the turning circle.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    // Ten seconds at 20 km/h cover about 55 m. The largest circle accepted below, 16 m across, is
    // about 50 m round, so the car completes a lap in that time.
    for (int lap = 0; lap < 10; ++lap) {
        holdSpeed(car, 20.0f, 1.0f, [](float) { return 1.0f; });
        const Vector3 p = car.root->transform().position();
        // The position is read once a second, about every 5.6 m, so the extents can come out a
        // little smaller than the true circle.
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    const float diameter = std::max(maxX - minX, maxZ - minZ);
    EXPECT_GT(diameter, 7.0f) << "the lock of a car, not a pivot";
    EXPECT_LT(diameter, 16.0f) << "a saloon turns within about 12 m";
    // On a circle both extents are nearly equal, while a car sliding off would stretch one of
    // them.
    EXPECT_NEAR(maxX - minX, maxZ - minZ, 2.5f) << "a circle, not a slide";
    EXPECT_NEAR(car.speedKmh(), 20.0f, 3.0f);
    EXPECT_LT(std::abs(car.rollDeg()), 6.0f);
}

TEST_F(CarTest, LaneChangeAtSixtyDoesNotRollIt) {
    CarRig car = CarRig::build();
    ASSERT_TRUE(accelerateTo(car, 60.0f));
    float worstRoll = 0;
    // One full steer period left then right, then straight again: a 3.5 m lane change.
    for (float t = 0; t < 6.0f; t += kex::test::kPhysicsStep) {
        // Steer peaks at 0.5 after half a second, crosses zero at one second and reaches -0.5 at
        // 1.5. The two halves cancel in heading but leave the car displaced sideways. The last
        // four seconds are straight.
        const float steer = t < 2.0f ? 0.5f * std::sin(t * 3.14159f) : 0.0f;
        // One step per call, with the value worked out from the outer time, since the time passed
        // to the function would start at zero again.
        holdSpeed(car, 60.0f, kex::test::kPhysicsStep, [steer](float) { return steer; });
        worstRoll = std::max(worstRoll, std::abs(car.rollDeg()));
    }
    EXPECT_LT(worstRoll, 8.0f);
    EXPECT_GT(car.root->transform().up().y, 0.99f);
    for (const WheelCollider* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
    }
    // Without this, a car that ignored the steering would pass the roll checks.
    EXPECT_GT(std::abs(car.root->transform().position().x), 1.0f) << "it did change lane";
}

TEST_F(CarTest, EmptyOffHoldsOnATenPercentSlope) {
    GameObject& slope = GameObject::create("slope");
    slope.addComponent<PlaneCollider>();
    // A rise of 0.1 per metre is an angle of about 5.71 degrees, and the factor turns radians into
    // degrees.
    const float pitch = std::atan(0.1f) * 57.29578f;
    slope.transform().setRotation(Quaternion::euler(-pitch, 0, 0)); // rises towards +z
    // Raised so that the slope, and not the ground plane, is under the car. The car starts 0.9 m
    // above it, the height used on flat ground.
    slope.transform().setPosition({0, 5.0f, 0});
    CarRig car = CarRig::build("parked", {0, 5.9f, 0}, 0, VehicleStatus::EmptyOff);
    // Tilted like the slope, so that all wheels meet it together and the car does not rock on
    // landing.
    car.root->transform().setRotation(Quaternion::euler(-pitch, 0, 0));
    car.drive(1, 0, 0); // left over from a driver: ignored while the engine is off
    run(3.0f);
    // Taken after three seconds, so the suspension settling does not count as creeping downhill.
    const Vector3 settled = car.root->transform().position();
    run(10.0f);
    EXPECT_LT(Vector3::distance(car.root->transform().position(), settled), 0.05f);
    EXPECT_EQ(car.ai->engineRpm(), 0.0f);
}

TEST_F(CarTest, ADriverChangeActsAtTheNextStep) {
    CarRig car = CarRig::build("handover", {0, 0.9f, 0}, 0, VehicleStatus::EmptyOn);
    run(1.0f);
    car.drive(1, 0, 0.5f);
    steps(1);
    // Sums over all wheels, so the check holds whichever axle is driven.
    const auto drive = [&car] {
        float torque = 0;
        for (const WheelCollider* w : car.wheels) {
            torque += w->motorTorque();
        }
        return torque;
    };
    // Zero or less, since an idling engine may hold the wheels back a little.
    EXPECT_LE(drive(), 0.0f) << "an idling car ignores what is written";
    // The inputs are not written again. The values ignored while idling are still there, and the
    // change of status alone brings them into effect at the next step.
    car.ai->status = VehicleStatus::Player;
    steps(1);
    EXPECT_GT(drive(), 0.0f);
    EXPECT_GT(car.wheels[0]->steerAngle(), 0.0f);
}

TEST_F(CarTest, PlayerReversesOnTheBrakeAtAStandstill) {
    CarRig car = CarRig::build();
    run(1.0f);
    car.drive(0, 1, 0);
    run(3.0f);
    // Gear 0 is reverse here and forward gears count from 1. The speed is signed, so driving
    // backwards reads as negative.
    EXPECT_EQ(car.ai->currentGear(), 0);
    EXPECT_LT(car.speedKmh(), -5.0f);
    car.drive(1, 0, 0); // throttle brakes a reversing car, then drives it forwards
    run(4.0f);
    EXPECT_EQ(car.ai->currentGear() >= 1, true);
    EXPECT_GT(car.speedKmh(), 5.0f);
}

TEST_F(CarTest, TrafficHoldingTheBrakeStaysPut) {
    CarRig car = CarRig::build("traffic", {0, 0.9f, 0}, 0, VehicleStatus::AI);
    run(1.0f);
    car.drive(0, 1, 0);
    run(3.0f);
    // The pedals are the same as in the player's reversing test. Only the status differs, and with
    // it the car stays in first gear and does not back away.
    EXPECT_EQ(car.ai->currentGear(), 1);
    EXPECT_NEAR(car.speedKmh(), 0.0f, 0.5f);
}

TEST_F(CarTest, SettingsThatCannotDriveParkWithOneWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Every case spoils one setting of a car that is otherwise able to drive, so the parking can
    // be put down to that setting.
    struct Case {
        std::function<void(CarRig&)> spoil;
        const char* why;
    } const cases[] = {
        {[](CarRig& c) { c.controller->wheels.clear(); }, "no wheels"},
        {[](CarRig& c) { c.controller->gearbox.forwardRatios[1] = 0; }, "gear ratio 0"},
        {[](CarRig& c) { c.controller->engine.peakTorque = -100; }, "negative torque"},
        {[nan](CarRig& c) { c.controller->maxSteerAngle = nan; }, "NaN"},
        {[](CarRig& c) { c.controller->maxBrakeTorque = -1; }, "negative brake torque"},
    };
    float x = 0;
    for (const Case& c : cases) {
        CarRig car = CarRig::build(std::string("bad ") + c.why, {x, 0.9f, 0});
        // Spaces the cars 10 m apart so that one case cannot bump into another.
        x += 10;
        // Done before the first step, so the controller meets the bad value when it first runs.
        c.spoil(car);
        car.drive(1, 0, 1);
        // A new capture for every car, so the count of one warning covers this case alone over its
        // three seconds.
        LogCapture log;
        run(3.0f);
        EXPECT_TRUE(car.controller->parked()) << c.why;
        EXPECT_EQ(log.countContaining("parked"), 1) << c.why;
        EXPECT_LT(std::abs(car.speedKmh()), 0.5f) << c.why;
        Object::destroy(*car.root);
    }
}

} // namespace
