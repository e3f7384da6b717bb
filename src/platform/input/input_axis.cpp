/*
 * Builds the starting input table from three helpers that fill in an InputAxis for a key pair, a
 * button or a mouse movement, each with settings suited to how that source is read.
 */
#include "platform/input/input_axis.hpp"

namespace engine {
namespace {

InputAxis keys(std::string name, KeyCode neg, KeyCode pos, KeyCode altNeg, KeyCode altPos) {
    InputAxis a;
    a.name = std::move(name);
    a.negativeButton = neg;
    a.positiveButton = pos;
    a.altNegativeButton = altNeg;
    a.altPositiveButton = altPos;
    return a;
}

InputAxis button(std::string name, KeyCode pos, KeyCode altPos) {
    InputAxis a = keys(std::move(name), KeyCode::None, pos, KeyCode::None, altPos);
    // Buttons read as axes jump straight to their value.
    a.gravity = 1000.0f;
    // At 1000 units a second, going from 0 to 1 takes a millisecond, against a third of a second
    // at the default 3.
    a.sensitivity = 1000.0f;
    a.snap = false;
    return a;
}

InputAxis mouse(std::string name, AxisSource source) {
    InputAxis a;
    a.name = std::move(name);
    a.source = source;
    a.gravity = 0.0f;
    a.dead = 0.0f;
    // For mouse sources this is a scale factor, not a speed: 30 pixels of movement × 0.1 gives 3.
    a.sensitivity = 0.1f;
    a.snap = false;
    return a;
}

} // namespace

std::vector<InputAxis> InputAxis::defaults() {
    return {
        keys("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D),
        keys("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W),
        button("Fire1", KeyCode::LeftControl, KeyCode::Mouse0),
        button("Fire2", KeyCode::LeftAlt, KeyCode::Mouse1),
        button("Fire3", KeyCode::LeftShift, KeyCode::Mouse2),
        button("Jump", KeyCode::Space, KeyCode::None),
        mouse("Mouse X", AxisSource::MouseX),
        mouse("Mouse Y", AxisSource::MouseY),
        mouse("Mouse ScrollWheel", AxisSource::MouseScroll),
        button("Submit", KeyCode::Return, KeyCode::KeypadEnter),
        button("Cancel", KeyCode::Escape, KeyCode::None),
    };
}

} // namespace engine
