/*
 * Checks a camera that follows a vehicle and the component that passes the player's controls on to
 * one. The camera tests move or turn a bare transform, let the runtime step until the camera has
 * caught up, and compare where it ends. The control test presses keys or sets touch values, steps
 * a frame and reads the vehicle's inputs and the climb and descend flags. Input is set before a
 * step and takes effect during it, so each check comes after at least one step.
 */
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/input/key_code.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;
using kit::VehicleCamera;

constexpr float kFrame = 0.02f;

class VehicleCameraTest : public ::testing::Test {
  protected:
    VehicleCameraTest() {
        car = &GameObject::create("car").transform();
        rig = &GameObject::create("camera").addComponent<VehicleCamera>();
        rig->target = car;
        rig->distance = 6.0f;
        rig->height = 2.0f;
        rig->Angle = 15.0f;
    }
    Runtime runtime;
    // Taken from the runtime above, so that member has to stay declared first.
    InputSystem& input = runtime.system<InputSystem>();
    Transform* car{nullptr};
    VehicleCamera* rig{nullptr};
};

TEST_F(VehicleCameraTest, SitsBehindAndAboveTheHeadingPitchedAndNeverRolled) {
    struct Case {
        float yaw, roll, pitch;
        Vector3 place;
        const char* why;
    } const cases[] = {
        {0, 0, 0, {0, 2, -6}, "facing north"},
        {90, 0, 0, {-6, 2, 0}, "facing east"},
        {0, 30, 0, {0, 2, -6}, "a rolled bike: the camera stays level"},
        {0, 0, -20, {0, 2, -6}, "nose up on a ramp: only the heading counts"},
    };
    for (const Case& c : cases) {
        car->setRotation(Quaternion::euler(c.pitch, c.yaw, c.roll));
        // Five seconds let the camera settle from the pose of the case before.
        runtime.runFor(5.0f, kFrame);
        kex::test::expectNear(rig->transform().position(), c.place, 0.05f);
        const Vector3 e = rig->transform().rotation().eulerAngles();
        // Angles wrap, so a pitch or roll just below zero may read as nearly 360. The remainder
        // brings 359.9 to -0.1 before the comparison.
        EXPECT_NEAR(std::remainder(e.x, 360.0f), 15.0f, 0.5f) << c.why;
        EXPECT_NEAR(std::remainder(e.y - c.yaw, 360.0f), 0.0f, 0.5f) << c.why;
        EXPECT_NEAR(std::remainder(e.z, 360.0f), 0.0f, 0.01f) << c.why;
    }
}

TEST_F(VehicleCameraTest, HelicopterFollowsLoosestOfAllKinds) {
    const VehicleCamera::ViewKind kinds[] = {VehicleCamera::ViewKind::car, VehicleCamera::ViewKind::bike,
                                             VehicleCamera::ViewKind::tank,
                                             VehicleCamera::ViewKind::fireEngine};
    for (VehicleCamera::ViewKind k : kinds) {
        EXPECT_GT(VehicleCamera::followRate(k),
                  VehicleCamera::followRate(VehicleCamera::ViewKind::helicopter));
    }
    // Lets the camera come to rest at z = -6 before the car jumps.
    runtime.runFor(1.0f, kFrame);
    car->setPosition({0, 0, 10});
    rig->viewKind = VehicleCamera::ViewKind::helicopter;
    runtime.runFrames(5, kFrame);
    // With the car at z = 10 the camera's resting place is z = 4. After five frames it must have
    // left -6 but still be more than 1 m short of 4.
    const float heli = rig->transform().position().z;
    EXPECT_GT(heli, -6.0f);
    EXPECT_LT(heli, 4.0f - 1.0f) << "lags well behind after a tenth of a second";
}

TEST_F(VehicleCameraTest, CCyclesThroughTheViewsAndBack) {
    GameObject& bonnet = GameObject::create("bonnet");
    bonnet.transform().setParent(car, false);
    bonnet.transform().setLocalPosition({0, 1, 1.5f});
    rig->cameraViews.emplace_back().set(&bonnet);
    runtime.runFor(1.0f, kFrame);
    // One press is held over one step and let go over the next, so it counts as a single key
    // stroke.
    input.pressKey(KeyCode::C);
    runtime.step(kFrame);
    input.releaseKey(KeyCode::C);
    runtime.step(kFrame);
    // View 0 is the first mounted view, and -1 stands for the chase camera. With one view in the
    // list the second press leads back to -1.
    EXPECT_EQ(rig->currentView(), 0);
    // The tight margin shows that a mounted view is taken up at once instead of being approached.
    // The car is at the origin, so the local place is also the world place.
    kex::test::expectNear(rig->transform().position(), {0, 1, 1.5f}, 1e-4f);
    input.pressKey(KeyCode::C);
    runtime.step(kFrame);
    input.releaseKey(KeyCode::C);
    runtime.step(kFrame);
    EXPECT_EQ(rig->currentView(), -1);
    // Two frames after the press the camera is already back in its chase place, without a slow
    // glide from the bonnet.
    kex::test::expectNear(rig->transform().position(), {0, 2, -6}, 0.05f);
}

TEST_F(VehicleCameraTest, AWallBehindPullsTheCameraIn) {
    // The wall is 0.5 m thick round z = -4, so its near face is at -3.75 and the usual place at z
    // = -6 lies behind it.
    kex::test::addStaticBox("wall", {0, 2, -4}, {10, 6, 0.5f});
    runtime.runFor(2.0f, kFrame);
    EXPECT_GT(rig->transform().position().z, -3.75f) << "in front of the wall's face";
    // However near the wall is, the camera stays behind the car.
    EXPECT_LT(rig->transform().position().z, 0.0f);
}

TEST(GameControlTest, SimpleModeDrivesThePlayersVehicleAndHoldsTheHelicopterFlags) {
    Runtime runtime;
    InputSystem& input = runtime.system<InputSystem>();
    auto& control = GameObject::create("control").addComponent<kit::GameControl>();
    EXPECT_EQ(kit::GameControl::instance.get(), &control);
    auto& car = GameObject::create("car").addComponent<kit::AIVehicle>();
    // The controls write only to a vehicle with this status, as the end of the test shows.
    car.status = kit::VehicleStatus::Player;
    control.vehicle = &car;
    input.pressKey(KeyCode::Space);
    input.pressKey(KeyCode::E);
    runtime.runFrames(30, kFrame);
    EXPECT_TRUE(car.inputs.handbrake);
    EXPECT_TRUE(kit::GameControl::climb);
    EXPECT_FALSE(kit::GameControl::descend);
    input.releaseKey(KeyCode::E);
    runtime.step(kFrame);
    EXPECT_FALSE(kit::GameControl::climb) << "held only while pressed";
    // The on-screen buttons work in simple mode too: the keys read up must not cancel a held button.
    kit::GameControl::setClimb(true);
    kit::GameControl::setDescend(true);
    runtime.runFrames(3, kFrame);
    EXPECT_TRUE(kit::GameControl::climb);
    EXPECT_TRUE(kit::GameControl::descend);
    // The flags are static and outlive this test's objects, so they are let go as well as checked.
    kit::GameControl::setClimb(false);
    kit::GameControl::setDescend(false);
    runtime.step(kFrame);
    EXPECT_FALSE(kit::GameControl::climb);
    EXPECT_FALSE(kit::GameControl::descend);

    control.controlMode = kit::GameControl::ControlMode::touch;
    control.touchThrottle = 0.8f;
    // Out of range on purpose: the steering must arrive limited to -1.
    control.touchSteer = -2.0f;
    runtime.step(kFrame);
    EXPECT_FLOAT_EQ(car.inputs.throttle, 0.8f);
    EXPECT_FLOAT_EQ(car.inputs.steer, -1.0f);
    car.status = kit::VehicleStatus::AI; // given back to traffic: the controls let it be
    control.touchThrottle = 0.2f;
    runtime.step(kFrame);
    // The vehicle keeps the 0.8 of the frame before; the new 0.2 must not reach it.
    EXPECT_FLOAT_EQ(car.inputs.throttle, 0.8f);
}

} // namespace
