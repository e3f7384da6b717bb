/*
 * Follows a control choice from the chooser into the stored profile, the helicopter's mode and the
 * buttons on screen, then checks that camera buttons reach the helicopter and that the cash total
 * holds at the 32-bit limits. The profile store is a singleton shared between tests, so the
 * fixture and the cash test both clear it before reading anything. Time scale and the camera
 * instance are global as well and are put back after each fixture test.
 */
#include "game/base/constants.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "vehicles/follow_target_camera.hpp"
#include "vehicles/helicopter_controller.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kex {
namespace {

using engine::GameObject;
using TarnHeli::ControlMode;

class ControlSchemeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        heli = &GameObject::create("Helicopter").addComponent<TarnHeli::HelicopterController>();
        GameObject& cameraGo = GameObject::create("FollowCamera");
        // The camera is added to an inactive object so that its control references are filled in
        // before it wakes; switching the object on comes after the loop.
        cameraGo.setActive(false);
        camera = &cameraGo.addComponent<FollowTargetCamera>();
        for (const auto& [name, ref] :
             {std::pair{"Forward", &camera->forward}, std::pair{"Backward", &camera->backward},
              std::pair{"Left", &camera->leftBtn}, std::pair{"Right", &camera->rightBtn},
              std::pair{"Stick", &camera->joystick}}) {
            *ref = &GameObject::create(name);
        }
        cameraGo.setActive(true);
        GameObject& chooserGo = GameObject::create("Chooser");
        chooser = &chooserGo.addComponent<VehicleSettings>();
        // The chooser's panel is its own object, so making a selection deactivates the chooser
        // itself.
        chooser->Switchcontrol = &chooserGo;
        runtime.step(1.0f / 60.0f);
    }
    // Both values are static and outlive the fixture: a paused time scale would stall the next
    // test, and the instance would point at a destroyed camera.
    void TearDown() override {
        engine::Time::setTimeScale(1.0f);
        FollowTargetCamera::instance = nullptr;
    }
    // Counts the four direction buttons only; the joystick is checked separately.
    [[nodiscard]] int buttonsShown() const {
        int n = 0;
        for (const auto* b : {&camera->forward, &camera->backward, &camera->leftBtn, &camera->rightBtn}) {
            n += (*b)->activeSelf() ? 1 : 0;
        }
        return n;
    }

    engine::Runtime runtime;
    TarnHeli::HelicopterController* heli{nullptr};
    FollowTargetCamera* camera{nullptr};
    VehicleSettings* chooser{nullptr};
};

TEST_F(ControlSchemeTest, EachChoiceStoresItsSchemeAndShowsItsControls) {
    EXPECT_EQ(Constants::GetVehicleControl(), "buttons") << "never chosen";
    EXPECT_EQ(heli->controlMode, ControlMode::buttons);
    EXPECT_EQ(buttonsShown(), 4);
    EXPECT_FALSE(camera->joystick->activeSelf());

    struct Case {
        const char* choice;
        const char* stored;
        ControlMode mode;
        int buttons;
        bool stick;
    };
    // Matching is exact. "Tilt" with a capital and the empty choice both end up as joystick, in
    // the stored value as well as in the mode. The "Tilt" row follows "buttons", so the fallback
    // has to change something to pass.
    const Case cases[] = {
        {"tilt", "tilt", ControlMode::tilt, 0, false},
        {"joystick", "joystick", ControlMode::joystick, 0, true},
        {"buttons", "buttons", ControlMode::buttons, 4, false},
        {"Tilt", "joystick", ControlMode::joystick, 0, true},
        {"", "joystick", ControlMode::joystick, 0, true},
    };
    for (const Case& c : cases) {
        // The previous row's selection hid the chooser, so it is shown again first. Switch_Control
        // then stops time and ControlSelection starts it again.
        chooser->gameObject().setActive(true);
        chooser->Switch_Control();
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        chooser->ControlSelection(c.choice);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << c.choice;
        EXPECT_FALSE(chooser->gameObject().activeSelf());
        EXPECT_EQ(Constants::GetVehicleControl(), c.stored) << c.choice;
        EXPECT_EQ(heli->controlMode, c.mode) << c.choice;
        EXPECT_EQ(buttonsShown(), c.buttons) << c.choice;
        EXPECT_EQ(camera->joystick->activeSelf(), c.stick) << c.choice;
    }
}

TEST_F(ControlSchemeTest, CameraButtonsReachTheHelicopterAndTheCameraTrailsIt) {
    camera->Forward_move_pointerdown();
    camera->speedup_pointerdown();
    EXPECT_TRUE(heli->Forward_move);
    EXPECT_TRUE(heli->Move_up);
    camera->Forward_move_pointerdoUp();
    camera->speedup_pointerup();
    EXPECT_FALSE(heli->Forward_move);
    EXPECT_FALSE(heli->Move_up);

    camera->Target = &heli->transform();
    heli->transform().setPosition({10.0f, 20.0f, 30.0f});
    // Pointing straight down: the camera keeps the world's forward rather than a degenerate look.
    heli->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    // Eight seconds of following, enough for the camera to close in to within a centimetre of the
    // target.
    for (int k = 0; k < 400; ++k) {
        runtime.step(0.02f);
    }
    const engine::Vector3 at = camera->transform().position();
    EXPECT_NEAR(at.x, 10.0f, 0.01f);
    EXPECT_NEAR(at.y, 20.0f, 0.01f);
    EXPECT_NEAR(at.z, 30.0f, 0.01f);
    EXPECT_NEAR(camera->transform().forward().z, 1.0f, 1e-3f);

    // A camera outside any game object, with no buttons assigned. Nothing is expected afterwards;
    // both calls simply have to return.
    FollowTargetCamera bare;
    bare.speedup_pointerdown();
    bare.SetButtonsPosition();
}

TEST(Constants, StoreCashMovesBothWaysWithinThirtyTwoBits) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    EXPECT_EQ(Constants::GetTotalCash(), 0);
    Constants::SetTotalCash(500);
    Constants::ConsumeTotalCash(200);
    EXPECT_EQ(Constants::GetTotalCash(), 300);
    // 300 is already held when the largest 32-bit value goes in, and the total must read as
    // exactly that value.
    Constants::SetTotalCash(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Constants::GetTotalCash(), std::numeric_limits<std::int32_t>::max()) << "held, not wrapped";
    // The smallest 32-bit value has no positive counterpart in 32 bits, so negating it or
    // subtracting it directly would overflow; the total has to stay at the maximum.
    Constants::ConsumeTotalCash(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Constants::GetTotalCash(), std::numeric_limits<std::int32_t>::max());
}

} // namespace
} // namespace kex
