/*
 * Rides a simulated motorbike over a flat ground and checks how far it leans, whether it comes
 * upright again and what it does when a wheel is missing. The rig builds the bike from engine
 * objects and keeps plain pointers to them. Inputs written through drive go to the vehicle
 * component and are used by the physics steps that follow. A simple speed controller in the
 * fixture works the throttle and brake, so that the tests need to supply just the steering.
 */
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/bike_controller.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace engine;

/// A 220 kg motorbike with its rider on two wheels 1.4 m apart.
struct BikeRig {
    GameObject* root{nullptr};
    kit::BikeController* bike{nullptr};
    kit::AIVehicle* ai{nullptr};
    Transform* rider{nullptr};

    // The engine holds the objects, so the returned rig can be copied freely, but its pointers are
    // good only while those objects exist.
    static BikeRig build() {
        BikeRig r;
        GameObject& go = GameObject::create("bike");
        go.transform().setPosition({0, 0.8f, 0});
        go.addComponent<BoxCollider>().setSize({0.4f, 0.7f, 1.8f});
        go.addComponent<Rigidbody>().setMass(220.0f);
        r.ai = &go.addComponent<kit::AIVehicle>();
        // As the player's vehicle, the bike obeys the inputs that drive writes.
        r.ai->status = kit::VehicleStatus::Player;
        r.bike = &go.addComponent<kit::BikeController>();
        const float zs[2] = {0.7f, -0.7f};
        for (int i = 0; i < 2; ++i) {
            GameObject& w = GameObject::create(i == 0 ? "front" : "rear");
            w.transform().setParent(&go.transform(), false);
            // The wheel centres start at 0.8 - 0.2 = 0.6 m, with the front wheel towards +Z.
            w.transform().setLocalPosition({0, -0.2f, zs[i]});
            auto& wheel = w.addComponent<WheelCollider>();
            wheel.setRadius(0.3f);
            wheel.setMass(10.0f);
            wheel.setSuspensionSpring({22000.0f, 2200.0f, 0.5f});
            (i == 0 ? r.bike->frontWheel : r.bike->rearWheel).set(&w);
        }
        GameObject& rider = GameObject::create("rider");
        rider.transform().setParent(&go.transform(), false);
        rider.transform().setLocalPosition({0, 0.6f, 0});
        r.bike->rider.set(&rider);
        r.rider = &rider.transform();
        r.root = &go;
        return r;
    }
    void drive(float throttle, float brake, float steer) const {
        ai->inputs = {throttle, brake, steer, false};
    }
};

class BikeTest : public kex::test::PhysicsScene {
  protected:
    void SetUp() override {
        // The ground comes first so that the bike has something to land on from the first step.
        kex::test::addGroundPlane();
        rig = BikeRig::build();
    }
    /// Holds a speed for seconds with a steer law of time.
    template <class Steer> void hold(float kmh, float seconds, Steer steer) {
        // The steer function is given the time since this call began, starting at zero on every
        // call.
        for (float t = 0; t < seconds; t += kex::test::kPhysicsStep) {
            const float error = kmh - rig.bike->speedKmh();
            // The pedals follow the speed error. Being 2 km/h too slow gives 0.6 throttle, and 10
            // km/h too fast gives full brake. The error has one sign at a time, so the two pedals
            // are never pressed together.
            rig.drive(std::clamp(error * 0.3f, 0.0f, 1.0f), std::clamp(-error * 0.1f, 0.0f, 1.0f), steer(t));
            steps(1);
            // Kept over the whole test and not reset between calls, so the final limits also cover
            // the run-up.
            worstLean = std::max(worstLean, std::abs(rig.bike->lean()));
        }
    }
    BikeRig rig;
    float worstLean{0};
};

TEST_F(BikeTest, StandsUprightAtRest) {
    run(10.0f);
    EXPECT_LT(std::abs(rig.bike->lean()), 2.0f);
    EXPECT_GT(rig.root->transform().up().y, 0.99f);
}

TEST_F(BikeTest, LeansIntoATurnAndRightsItself) {
    hold(30.0f, 8.0f, [](float) { return 0.0f; });
    for (float steer : {0.4f, -0.4f}) {
        hold(30.0f, 4.0f, [steer](float) { return steer; });
        const float lean = rig.bike->lean();
        // The product is positive when lean and steer have the same sign, which lets one check
        // serve both directions.
        EXPECT_GT(lean * steer, 0.0f) << "leans towards the turn";
        EXPECT_GT(std::abs(lean), 5.0f);
        // The rider leans further than the bike.
        EXPECT_GT(std::abs(Vector3::dot(rig.rider->up(), rig.root->transform().right())), 0.01f);
        hold(30.0f, 4.0f, [](float) { return 0.0f; });
        EXPECT_LT(std::abs(rig.bike->lean()), 2.0f) << "upright again";
    }
    EXPECT_LT(worstLean, 45.0f);
    EXPECT_GT(rig.root->transform().up().y, 0.9f);
}

TEST_F(BikeTest, RidesAFortyKmhSlalom) {
    hold(40.0f, 10.0f, [](float) { return 0.0f; });
    ASSERT_GT(rig.bike->speedKmh(), 35.0f);
    float xMin = 0, xMax = 0;
    // Weaving left and right every two seconds.
    for (float t = 0; t < 12.0f; t += kex::test::kPhysicsStep) {
        // Each call lasts one step and would see time zero, so the steering uses the captured
        // outer time instead. The sine then runs on smoothly through the calls, with a period of
        // two seconds.
        hold(40.0f, kex::test::kPhysicsStep, [t](float) { return 0.25f * std::sin(t * 3.14159f); });
        xMin = std::min(xMin, rig.root->transform().position().x);
        xMax = std::max(xMax, rig.root->transform().position().x);
    }
    EXPECT_GT(xMax - xMin, 2.0f) << "it did weave";
    EXPECT_LT(worstLean, 40.0f) << "never near falling";
    EXPECT_GT(rig.bike->speedKmh(), 30.0f);
    hold(40.0f, 3.0f, [](float) { return 0.0f; });
    EXPECT_LT(std::abs(rig.bike->lean()), 2.0f) << "upright once the weaving stops";
}

TEST_F(BikeTest, WithoutARearWheelItWarnsOnceAndStandsParked) {
    // Removed at once, so the controller finds the wheel missing at its first step.
    Object::destroyImmediate(*rig.bike->rearWheel.get());
    rig.drive(1, 0, 0.5f);
    // Starts before the first step, because the single warning may come right then.
    LogCapture log;
    run(4.0f);
    EXPECT_TRUE(rig.bike->parked());
    EXPECT_EQ(log.countContaining("parked"), 1);
    EXPECT_LT(std::abs(rig.bike->lean()), 5.0f) << "held up even so";
}

} // namespace
