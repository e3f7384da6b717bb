/*
 * Feeds touches, drags and button presses to the on-screen flight controls, lets a showcase camera
 * run, and reads back what each of them publishes. The stick is called directly with pointer
 * events and answers through the named axes of VirtualInput; the look pad takes fingers from the
 * host's input feed, one frame at a time, and answers with its rotation. The airplane buttons set
 * flags on an aircraft in the scene, and the camera turns with the frames alone. VirtualInput and
 * the profile are reached through static calls, so what a test puts there has to be in place
 * before the control reads it.
 */
#include "flight/auxiliaries/gs_camera_aux.hpp"
#include "flight/g_aircraft.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "support/ui_scene.hpp"
#include "vehicles/cam_rotation.hpp"
#include "vehicles/custom_touch_pad.hpp"
#include "vehicles/helicopter_joystick.hpp"
#include "vehicles/input_airplane.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector2;
using TarnHeli::ControlMovementDirection;
using TarnHeli::HelicopterJoystick;

float length(Vector2 v) {
    return std::hypot(v.x, v.y);
}

/// A stick with a movable base on a 1280 × 720 canvas; the base's centre rests at (200, 150) on
/// screen, the stick on it.
class HelicopterJoystickTest : public kextest::UiScene {
  protected:
    HelicopterJoystick& make(bool moveBase, ControlMovementDirection axes = ControlMovementDirection::Both) {
        // Elements are placed from the canvas centre, (640, 360), so screen point (200, 150) is
        // written as (-440, -210).
        GameObject& zone = element("Zone", canvas, {0, 0}, {1280, 720});
        GameObject& baseGo = element("Base", zone, {200 - 640, 150 - 360}, {120, 120});
        GameObject& stickGo = element("Stick", zone, {200 - 640, 150 - 360}, {60, 60});
        base = &baseGo.addComponent<engine::Image>();
        stick = &stickGo.addComponent<engine::Image>();
        // The zone sleeps while the component is added and its fields are filled, so the stick
        // first wakes with its base, mode and axes already set.
        zone.setActive(false);
        auto& joystick = zone.addComponent<HelicopterJoystick>();
        joystick.JoystickBase = base;
        joystick.Stick = stick;
        joystick.MoveBase = moveBase;
        joystick.JoystickMoveAxis = axes;
        zone.setActive(true);
        runtime.step(kFrame);
        return joystick;
    }
    [[nodiscard]] Vector2 onScreen(const engine::Image* image) const {
        const engine::Vector3 p = image->transform().position();
        return {p.x, p.y};
    }
    static engine::PointerEventData at(Vector2 p) {
        engine::PointerEventData e;
        e.position = p;
        return e;
    }
    static float axis(const char* name) { return engine::VirtualInput::axis(name); }

    engine::Image* base{nullptr};
    engine::Image* stick{nullptr};
};

TEST_F(HelicopterJoystickTest, TheAxesReadTheStickOffsetOverTheRangeAndReleaseCentresThem) {
    HelicopterJoystick& joystick = make(false);
    ASSERT_TRUE(engine::VirtualInput::axisExists("Horizontal"));
    joystick.onPointerDown(at({300, 300}));
    EXPECT_TRUE(joystick.getHelliInput());
    EXPECT_NEAR(onScreen(base).x, 300.0f, 1e-3f) << "the base snaps to the finger";
    joystick.onDrag(at({320, 290}));
    // The finger is (20, -10) from the base and the range is 50 pixels: 20 / 50 = 0.4 and -10 / 50
    // = -0.2.
    EXPECT_NEAR(axis("Horizontal"), 0.4f, 1e-5f);
    EXPECT_NEAR(axis("Vertical"), -0.2f, 1e-5f);

    // Beyond the range the stick is held on its edge; the axes saturate.
    joystick.onDrag(at({300 + 300, 300 + 400}));
    // The offset (300, 400) is 500 long and is cut to 50, leaving the stick at (330, 340). The
    // axes are not read from that point, which would give 0.6 and 0.8: the raw 300 / 50 and 400 /
    // 50 are each clamped to 1.
    EXPECT_NEAR(length(onScreen(stick) - Vector2{300, 300}), 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(axis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(axis("Vertical"), 1.0f);
    EXPECT_NEAR(onScreen(base).x, 300.0f, 1e-3f) << "a fixed base stays";

    joystick.onPointerUp(at({600, 700}));
    EXPECT_FALSE(joystick.getHelliInput());
    EXPECT_FLOAT_EQ(axis("Horizontal"), 0.0f);
    EXPECT_NEAR(onScreen(stick).x, 200.0f, 1e-3f) << "back where it started";
    EXPECT_NEAR(onScreen(base).y, 150.0f, 1e-3f);
}

TEST_F(HelicopterJoystickTest, AMovableBaseFollowsAFingerBeyondTheRange) {
    HelicopterJoystick& joystick = make(true);
    joystick.onPointerDown(at({300, 300}));
    // 80 pixels right of the base is 30 beyond the range of 50, so the base follows to 330 while
    // the axis still reads 80 / 50, clamped to 1.
    joystick.onDrag(at({380, 300}));
    EXPECT_FLOAT_EQ(axis("Horizontal"), 1.0f) << "measured before the base caught up";
    EXPECT_NEAR(onScreen(stick).x, 380.0f, 1e-3f) << "the stick stays under the finger";
    EXPECT_NEAR(onScreen(base).x, 330.0f, 1e-3f) << "the base moved by the excess";
    joystick.onDrag(at({360, 300}));
    EXPECT_NEAR(axis("Horizontal"), (360.0f - 330.0f) / 50.0f, 1e-5f) << "from the base's new place";
}

TEST_F(HelicopterJoystickTest, AnAxisLeftOutStaysAtRestAndADisabledStickWithdrawsOnlyItsOwnAxes) {
    // With Vertical already registered by someone else, the stick must neither write it nor remove
    // it when disabled.
    ASSERT_TRUE(engine::VirtualInput::registerAxis("Vertical")) << "another control published it first";
    HelicopterJoystick& joystick = make(false, ControlMovementDirection::Horizontal);
    joystick.onPointerDown(at({300, 300}));
    joystick.onDrag(at({320, 340}));
    EXPECT_NEAR(axis("Horizontal"), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0.0f);
    // The finger went up to 340, but the stick slides only along its one axis.
    EXPECT_NEAR(onScreen(stick).y, 300.0f, 1e-3f);

    joystick.gameObject().setActive(false);
    EXPECT_FALSE(engine::VirtualInput::axisExists("Horizontal"));
    EXPECT_TRUE(engine::VirtualInput::axisExists("Vertical"));
    engine::VirtualInput::removeAxis("Vertical");
}

/// A look pad on a 1920 × 1080 screen, driven by fingers through the host's input feed.
class CustomTouchPadTest : public kextest::UiScene {
  protected:
    void SetUp() override {
        engine::Screen::setResolution(1920, 1080);
        // Written before the pad is created, so that the angles expected below need no sensitivity
        // factor.
        ProfileStore::instance().writeFloat(ProfileKeys::kMouseSensitivity, 1.0f);
        pad = &GameObject::create("Pad").addComponent<CustomTouchPad>();
        runtime.step(kFrame); // start, and the first frame that takes the transform
        pad->TouchStart(true);
    }
    /// A finger down at x, then moved right by dx over one frame.
    void swipe(float x, float dx) {
        input.beginTouch(1, {x, 500});
        runtime.step(kFrame);
        input.moveTouch(1, {x + dx, 500});
        runtime.step(kFrame);
        // The lifting frame still measures a drag; the extra frame after it runs with no finger
        // down, so one swipe is over before the next begins.
        input.endTouch(1);
        runtime.step(kFrame);
        runtime.step(kFrame);
    }
    CustomTouchPad* pad{nullptr};
};

TEST_F(CustomTouchPadTest, ADragOnTheRightYawsAndTouchesOnTheFarLeftAreIgnored) {
    swipe(100.0f, 59.0f);
    EXPECT_FLOAT_EQ(pad->xRotation, 0.0f) << "left of x = 160 on a 1920-pixel screen";
    swipe(170.0f, 400.0f);
    // The move frame measures 400 pixels; the lifting frame measures again from the eased anchor,
    // 30 % of the way there (280 pixels).
    EXPECT_NEAR(pad->xRotation, (400.0f + 280.0f) * kFrame, 1e-3f);
    EXPECT_NEAR(pad->transform().localEulerAngles().y, (400.0f + 280.0f) * kFrame, 1e-2f);
}

TEST_F(CustomTouchPadTest, NothingTurnsUnlessThePadIsHeld) {
    pad->TouchStart(false);
    // The swipe starts well inside the part of the screen that turns the pad, so only the missing
    // hold can stop it.
    swipe(1000.0f, 400.0f);
    EXPECT_FLOAT_EQ(pad->xRotation, 0.0f);
}

TEST_F(CustomTouchPadTest, ANonFiniteSensitivityFromTheProfileIsTakenAsOne) {
    ProfileStore::instance().writeFloat(ProfileKeys::kMouseSensitivity,
                                        std::numeric_limits<float>::quiet_NaN());
    // The stored value is not a number, and one NaN multiplied into the rotation would stay there
    // for good.
    pad->UpdateSensitivity();
    EXPECT_FLOAT_EQ(pad->xSensitivity, 1.0f);
    ProfileStore::instance().writeFloat(ProfileKeys::kMouseSensitivity, 2.5f);
    pad->UpdateSensitivity();
    EXPECT_FLOAT_EQ(pad->ySensitivity, 2.5f);
}

TEST(CustomTouchPad, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, want;
    };
    // One full turn is added below -360 or taken off above 360, then the result is clamped: -400
    // becomes -40, while -800 becomes -440 and ends at the lower limit of -60.
    const Case cases[] = {
        {-400, -360, 360, -40}, {400, -360, 360, 40}, {70, -60, 60, 60},
        {-30, -60, 60, -30},    {-800, -60, 60, -60},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CustomTouchPad::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
    }
}

class InputAirplaneTest : public kextest::UiScene {};

TEST_F(InputAirplaneTest, EachButtonSetsAndClearsItsFlag) {
    auto& aircraft = GameObject::create("Trainer").addComponent<GAircraft>();
    auto& aux = GameObject::create("CameraAux").addComponent<GSCameraAux>();
    auto& buttons = GameObject::create("Buttons").addComponent<InputAirplane>();
    // No reference is handed over, so the buttons find the aircraft and the camera aux themselves;
    // both exist before this first frame.
    runtime.step(kFrame);
    struct Case {
        int key;
        bool GAircraft::*flag;
    };
    const Case cases[] = {{1, &GAircraft::wPressed},
                          {2, &GAircraft::aPressed},
                          {3, &GAircraft::sPressed},
                          {4, &GAircraft::dPressed},
                          {5, &GAircraft::startPressed}};
    for (const Case& c : cases) {
        buttons.InputButtonPressed(c.key);
        EXPECT_TRUE(aircraft.*c.flag) << c.key;
        // Key 3 also raises yPressed on the camera aux; the other keys must leave it down.
        EXPECT_EQ(aux.yPressed, c.key == 3) << c.key;
        buttons.InputButtonreleased(c.key);
        EXPECT_FALSE(aircraft.*c.flag) << c.key;
        EXPECT_FALSE(aux.yPressed);
    }
    // 6 has no row in the table and must raise none of the five flags.
    buttons.InputButtonPressed(6);
    EXPECT_FALSE(aircraft.wPressed || aircraft.aPressed || aircraft.sPressed || aircraft.dPressed ||
                 aircraft.startPressed);
}

TEST_F(InputAirplaneTest, WithoutAnAircraftTheButtonsDoNothing) {
    auto& buttons = GameObject::create("Buttons").addComponent<InputAirplane>();
    runtime.step(kFrame);
    // Reaching the next line is the whole check: a press with no aircraft to receive it must
    // return quietly.
    buttons.InputButtonPressed(3);
    SUCCEED();
}

class CamRotationTest : public kextest::UiScene {};

TEST_F(CamRotationTest, TheCameraOrbitsAtItsRadius) {
    GameObject& centre = GameObject::create("Car");
    centre.transform().setPosition({10, 0, 10});
    GameObject& cam = GameObject::create("Showcase");
    cam.transform().setPosition({10, 0, 20});
    auto& orbit = cam.addComponent<CamRotation>();
    orbit.center = &centre.transform();
    runtime.step(kFrame);
    EXPECT_EQ(orbit.cube.get(), &centre);
    const engine::Vector3 start = cam.transform().position();
    EXPECT_NEAR((start - centre.transform().position()).magnitude(), 2.0f, 1e-4f) << "put on the radius";
    for (int i = 0; i < 60; ++i) {
        runtime.step(kFrame);
    }
    const engine::Vector3 p = cam.transform().position();
    EXPECT_NEAR((p - centre.transform().position()).magnitude(), 2.0f, 1e-3f);
    // Measured from the +z direction, where the camera began, so this is the angle turned. atan2
    // folds over at 180 degrees, so the run has to stay under half a turn.
    const float turned = std::atan2(p.x - 10.0f, p.z - 10.0f) * 180.0f / 3.14159265f;
    // 61 frames, because the step that put the camera on its radius turns it as well.
    EXPECT_NEAR(std::fabs(turned), 80.0f * 61.0f * kFrame, 0.5f) << "80 degrees a second";
}

} // namespace
} // namespace kex
