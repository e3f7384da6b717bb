/*
 * Samples the axes and buttons once per update() into fields that the getters return, so
 * components that read them later in the frame agree. Jump and action are read as presses, while
 * run, crouch, attack and aim are read as held. Locking and disabling both go through clear(), so
 * no tilt or held button outlasts them.
 */
#include "kits/character/third_person_input.hpp"

#include "platform/input/input.hpp"
#include "platform/registry.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The finite test comes first because std::clamp does not remove a NaN.
float axis(const std::string& name) {
    const float v = name.empty() ? 0.0f : engine::Input::getAxis(name);
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

} // namespace

void ThirdPersonInput::fields(engine::FieldVisitor& visitor) {
    visitor.field("horizontalAxis", horizontalAxis);
    visitor.field("verticalAxis", verticalAxis);
    visitor.field("runButton", runButton);
    visitor.field("jumpButton", jumpButton);
    visitor.field("crouchButton", crouchButton);
    visitor.field("actionButton", actionButton);
    visitor.field("attackButton", attackButton);
    visitor.field("aimButton", aimButton);
    visitor.field("inputLocked", inputLocked);
}

void ThirdPersonInput::clear() {
    m_horizontal = m_vertical = 0.0f;
    m_run = m_jump = m_crouch = m_action = m_attack = m_aim = false;
}

void ThirdPersonInput::onDisable() {
    clear();
}

void ThirdPersonInput::update() {
    // Cleared, not just skipped: otherwise a run button held when the lock came on would go on
    // reading as held.
    if (inputLocked) {
        clear();
        return;
    }
    using engine::Input::getButton;
    using engine::Input::getButtonDown;
    m_horizontal = axis(horizontalAxis);
    m_vertical = axis(verticalAxis);
    // Run, jump, attack and aim have no key to fall back on, so an empty name switches them off.
    m_run = !runButton.empty() && getButton(runButton);
    m_jump = !jumpButton.empty() && getButtonDown(jumpButton);
    m_crouch = crouchButton.empty() ? engine::Input::getKey(engine::KeyCode::C) : getButton(crouchButton);
    m_action =
        actionButton.empty() ? engine::Input::getKeyDown(engine::KeyCode::E) : getButtonDown(actionButton);
    m_attack = !attackButton.empty() && getButton(attackButton);
    m_aim = !aimButton.empty() && getButton(aimButton);
}

} // namespace kit
