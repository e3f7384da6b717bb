/*
 * Trails the helicopter with a smoothed camera and turns the stored control scheme into a mode on
 * the craft and a set of visible on-screen controls. The chooser panel writes the scheme through
 * Constants and then has the camera read it back, so the scheme travels between them as a stored
 * string and not as an argument. The pointer handlers pass straight through to the helicopter and
 * do nothing when there is none.
 */
#include "vehicles/follow_target_camera.hpp"

#include "game/base/constants.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "vehicles/helicopter_controller.hpp"

#include <cmath>
#include <initializer_list>

namespace kex {

namespace {

void show(const engine::Ref<engine::GameObject>& go, bool visible) {
    if (go) {
        go->setActive(visible);
    }
}

} // namespace

void FollowTargetCamera::start() {
    // A camera that starts while the slot is already filled leaves it alone.
    if (!instance) {
        instance = this;
    }
    helicontrol = engine::findObjectOfType<TarnHeli::HelicopterController>();
    // Left unset in the scene, it follows the helicopter it drives.
    if (!Target && helicontrol) {
        Target = &helicontrol->transform();
    }
    // Needed again after onEnable: the scheme can reach the craft only once helicontrol is set,
    // which may first happen in the lookup above.
    SetButtonsPosition();
}

void FollowTargetCamera::onEnable() {
    SetButtonsPosition();
}

void FollowTargetCamera::SetButtonsPosition() {
    using TarnHeli::ControlMode;
    const std::string scheme = Constants::GetVehicleControl();
    // Buttons are the fallback: a stored string other than "tilt" or "joystick" ends up here.
    ControlMode mode = ControlMode::buttons;
    bool buttons = true;
    bool stick = false;
    if (scheme == "tilt") {
        mode = ControlMode::tilt;
        buttons = false;
    } else if (scheme == "joystick") {
        mode = ControlMode::joystick;
        buttons = false;
        stick = true;
    }
    if (helicontrol) {
        helicontrol->controlMode = mode;
    }
    for (const engine::Ref<engine::GameObject>* b : {&leftBtn, &rightBtn, &forward, &backward}) {
        show(*b, buttons);
    }
    show(joystick, stick);
}

void FollowTargetCamera::fixedUpdate() {
    if (!Target) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    engine::Vector3 f = Target->forward();
    // Only the heading is kept, so a pitching craft does not tip the camera: a forward of (0.6,
    // -0.8, 0) has flat length 0.6 and becomes (1, 0, 0).
    f.y = 0.0f;
    const float length = std::sqrt(f.x * f.x + f.z * f.z);
    // A nose pointing straight up or down has no heading to normalize, so world +Z stands in and
    // the division by almost zero is avoided.
    f = length > 1e-6f ? engine::Vector3{f.x / length, 0.0f, f.z / length}
                       : engine::Vector3{0.0f, 0.0f, 1.0f};
    engine::Transform& self = transform();
    // Closes a share of the remaining gap each step: force 5 with a step of 0.02 s covers a tenth
    // of it.
    self.setPosition(engine::Vector3::lerp(self.position(), Target->position(), PositionFolowForce * dt));
    self.setRotation(engine::Quaternion::slerp(self.rotation(), engine::Quaternion::lookRotation(f),
                                               RotationFolowForce * dt));
}

// Each name must exist under the same spelling in both classes, since the macro uses it for the
// handler and for the call.
#define KEX_FORWARD_TO_HELICOPTER(name)                                                                      \
    void FollowTargetCamera::name() {                                                                        \
        if (helicontrol) {                                                                                   \
            helicontrol->name();                                                                             \
        }                                                                                                    \
    }
KEX_FORWARD_TO_HELICOPTER(speedup_pointerdown)
KEX_FORWARD_TO_HELICOPTER(speedup_pointerup)
KEX_FORWARD_TO_HELICOPTER(speeddown_pointerdown)
KEX_FORWARD_TO_HELICOPTER(speeddown_pointerup)
KEX_FORWARD_TO_HELICOPTER(Forward_move_pointerdown)
KEX_FORWARD_TO_HELICOPTER(Forward_move_pointerdoUp)
KEX_FORWARD_TO_HELICOPTER(Backward_move_pointerdown)
KEX_FORWARD_TO_HELICOPTER(Backward_move_pointerdoUp)
KEX_FORWARD_TO_HELICOPTER(Right_move_pointerdown)
KEX_FORWARD_TO_HELICOPTER(Right_move_pointerdoUp)
KEX_FORWARD_TO_HELICOPTER(Left_move_pointerdown)
KEX_FORWARD_TO_HELICOPTER(Left_move_pointerdoUp)
#undef KEX_FORWARD_TO_HELICOPTER

void VehicleSettings::start() {
    vehicleCamera = engine::findObjectOfType<FollowTargetCamera>();
    helicontrol = engine::findObjectOfType<TarnHeli::HelicopterController>();
}

void VehicleSettings::Switch_Control() {
    show(Switchcontrol, true);
    // Time stays stopped until ControlSelection sets the scale back to 1.
    engine::Time::setTimeScale(0.0f);
}

void VehicleSettings::ControlSelection(const std::string& val) {
    engine::Time::setTimeScale(1.0f);
    if (val == "tilt" || val == "buttons") {
        Constants::SetVehicleControl(val);
    } else {
        Constants::SetVehicleControl("joystick");
    }
    vehicleCamera = engine::findObjectOfType<FollowTargetCamera>();
    if (vehicleCamera) {
        // Must come after the scheme is stored, because SetButtonsPosition reads it from
        // Constants.
        vehicleCamera->SetButtonsPosition();
    }
    gameObject().setActive(false);
}

} // namespace kex
