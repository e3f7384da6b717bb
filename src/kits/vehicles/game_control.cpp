/*
 * Turns the player's keys or touch controls into the inputs of the vehicle being driven. Each
 * update refreshes the climb and descend flags, shows or hides the touch controls, and then writes
 * playerInputs() into the vehicle. awake and onDestroy keep the shared instance on the first live
 * object.
 */
#include "kits/vehicles/game_control.hpp"

#include "kits/vehicles/ai_vehicle.hpp"

#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/registry.hpp"

#include <array>
#include <string_view>

namespace kit {

namespace {
// Positions match the ControlMode values, simple 1 and touch 2, so slot 0 only fills the gap.
constexpr std::array<std::string_view, 3> kModeNames{"", "simple", "touch"};
} // namespace

void GameControl::fields(engine::FieldVisitor& visitor) {
    visitor.enumeration("controlMode", controlMode, kModeNames);
    visitor.field("getInPrompt", getInPrompt);
    visitor.field("touchControls", touchControls);
}

void GameControl::awake() {
    if (!instance) {
        instance = this;
    }
}

void GameControl::onDestroy() {
    // Destroying a second GameControl must not clear the first one's registration.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void GameControl::showGetInPrompt(bool show) {
    if (engine::GameObject* prompt = getInPrompt.get()) {
        prompt->setActive(show);
    }
}

VehicleInputs GameControl::playerInputs() const {
    if (controlMode == ControlMode::touch) {
        return clampedInputs({touchThrottle, touchBrake, touchSteer, touchHandbrake});
    }
    return simpleDrivingInputs(engine::Input::getAxis("Vertical"), engine::Input::getAxis("Horizontal"),
                               engine::Input::getKey(engine::KeyCode::Space));
}

void GameControl::update() {
    if (controlMode == ControlMode::simple) {
        // The keys stand in for the helicopter buttons as well; touch mode leaves the flags to the buttons.
        climb = s_climbButton || engine::Input::getKey(engine::KeyCode::E);
        descend = s_descendButton || engine::Input::getKey(engine::KeyCode::Q);
    }
    if (engine::GameObject* touch = touchControls.get()) {
        const bool wanted = controlMode == ControlMode::touch && driving;
        // Switches only on a change, so setActive is not called every frame.
        if (touch->activeSelf() != wanted) {
            touch->setActive(wanted);
        }
    }
    AIVehicle* v = vehicle.get();
    // Without the status test the player's keys would overwrite the inputs of a vehicle someone
    // else drives.
    if (v != nullptr && v->status == VehicleStatus::Player) {
        v->inputs = playerInputs();
    }
}

} // namespace kit
