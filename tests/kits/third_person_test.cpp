/*
 * Walks a player with a third-person controller round a built city block and checks where it goes,
 * when it stops and how far off its camera sits. The fixture lays the scene, ties the camera rig
 * to the player and runs half a second so the body has come to rest before a test begins. Tests
 * then steer only through the virtual axes and the camera pivot's angles, step the runtime with
 * run(), and judge the outcome from feet() and speed(). The player starts at z = -14 and walks
 * towards +z when the camera looks straight ahead.
 */
#include "kits/character/character_mover.hpp"
#include "kits/character/third_person_camera.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/third_person_input.hpp"

#include "platform/game_object.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"
#include "support/walker_body.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

class ThirdPersonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kextest::NavBlock::build();
        engine::VirtualInput::registerAxis("Vertical");
        engine::VirtualInput::registerAxis("Horizontal");
        GameObject& go = GameObject::create("Player");
        go.setTag("Player");
        go.transform().setPosition({0, 0, -14});
        kextest::addWalkerBody(go);
        input = &go.addComponent<kit::ThirdPersonInput>();
        controller = &go.addComponent<kit::ThirdPersonController>();
        GameObject& rig = GameObject::create("CameraRig");
        cam = &rig.addComponent<kit::ThirdPersonCamera>();
        cam->target.set(&go);
        // The look axes are cleared so that the view turns only when a test sets the pivot's
        // angles itself.
        cam->lookXAxis.clear();
        cam->lookYAxis.clear();
        player = &go;
        runtime.runFor(0.5f);
    }

    void run(
        float seconds, const std::function<void()>& each = [] {}) {
        // Steps whole frames until the time is used up, so run(1.0f) is about 60 steps. The
        // callback runs after each step and sees the state that step left behind.
        for (float t = 0; t < seconds; t += kFrame) {
            runtime.step(kFrame);
            each();
        }
    }
    Vector3 feet() const { return player->transform().position(); }
    float speed() const {
        Vector3 v = player->getComponent<engine::Rigidbody>()->velocity();
        // Only movement over the ground counts as walking; falling or settling on the ground must
        // not show up as speed.
        v.y = 0;
        return v.magnitude();
    }

    engine::Runtime runtime;
    GameObject* player{nullptr};
    kit::ThirdPersonInput* input{nullptr};
    kit::ThirdPersonController* controller{nullptr};
    kit::ThirdPersonCamera* cam{nullptr};
};

TEST_F(ThirdPersonTest, ItWalksWhereTheCameraLooks) {
    ASSERT_NE(cam->camera(), nullptr) << "the rig holds a camera to draw through";
    // A yaw of 90 turns the heading to +x, across the start direction, so walking along the
    // world's z axis instead would fail both position checks.
    cam->pivot()->setLocalEulerAngles({10, 90, 0});
    engine::VirtualInput::setAxis("Vertical", 1.0f);
    run(2.0f);
    const Vector3 p = feet();
    EXPECT_GT(p.x, 2.5f) << "forward is the camera's heading, +x";
    EXPECT_NEAR(p.z, -14.0f, 0.2f);
    EXPECT_NEAR(speed(), controller->walkSpeed, 0.2f);
}

TEST_F(ThirdPersonTest, LockedOrDisabledItStopsAndStaysThenWalksOnFromWhereItStands) {
    struct Case {
        std::function<void(bool)> off;
        const char* why;
    };
    const Case cases[] = {
        {[this](bool off) { input->inputLocked = off; }, "input locked"},
        {[this](bool off) { controller->setEnabled(!off); }, "controller disabled"},
    };
    for (const Case& c : cases) {
        engine::VirtualInput::setAxis("Vertical", 1.0f);
        run(1.0f);
        ASSERT_GT(speed(), 1.0f) << c.why;
        c.off(true);
        run(1.0f);
        EXPECT_LT(speed(), 0.05f) << c.why << ": stopped within a second";
        // Taken once the body is at rest; both the drift and the later walking on are measured
        // from this point.
        const Vector3 stopped = feet();
        float drift = 0;
        // Keeps the largest distance seen in any frame, so a slide that comes back to the start is
        // caught as well.
        run(2.0f, [&] { drift = std::max(drift, Vector3::distance(feet(), stopped)); });
        EXPECT_LT(drift, 0.01f) << c.why << ": it stays";
        c.off(false);
        run(1.0f);
        EXPECT_GT(Vector3::distance(feet(), stopped), 0.8f) << c.why << ": it walks on";
        EXPECT_GT(feet().z, stopped.z) << c.why;
        // The axis goes to zero before the player is put back, so the next case starts from the
        // same place with a standing body.
        engine::VirtualInput::setAxis("Vertical", 0.0f);
        run(1.0f);
        player->transform().setPosition({0, 0, -14});
        run(0.5f);
    }
    // The last case left the controller enabled, so it has to be switched off again here.
    controller->setEnabled(false);
    controller->takeDamage(500.0f);
    EXPECT_TRUE(controller->isDead) << "disabled, damage still kills";
}

TEST_F(ThirdPersonTest, TheCameraIsPulledInFrontOfAWall) {
    // The player stands on the kerb 1.5 m from the wall. With yaw 180 the camera belongs on its +z
    // side, which is beyond that wall.
    player->transform().setPosition({0, kextest::NavBlock::kKerb, -6.5f});
    cam->pivot()->setLocalEulerAngles({0, 180, 0});
    run(0.5f);
    // Behind the player, looking back at it from the building's side: the wall at z = -5 stands between.
    EXPECT_LT(cam->currentDistance(), cam->distance);
    EXPECT_LT(cam->camera()->transform().position().z, -5.0f) << "the camera stays out of the building";
    cam->pivot()->setLocalEulerAngles({0, 0, 0});
    run(0.2f);
    // Compared without a margin: within 0.2 s the distance must be fully back, not still easing
    // out.
    EXPECT_FLOAT_EQ(cam->currentDistance(), cam->distance) << "open street behind: the full distance";
}

} // namespace
