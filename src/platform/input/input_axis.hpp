#pragma once

#include "platform/input/key_code.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// What drives a named axis.
enum class AxisSource : std::uint8_t {
    Keys,        ///< positive/negative buttons, smoothed by sensitivity and gravity
    MouseX,      ///< mouse movement this frame, pixels × sensitivity
    MouseY,      ///< mouse movement this frame, pixels × sensitivity
    MouseScroll, ///< wheel movement this frame × sensitivity
};

/// One entry of the input table: a named axis, also read as a named button (its positive keys).
/// Several entries may share a name; the one with the larger magnitude wins.
struct InputAxis {
    std::string name;
    KeyCode negativeButton{KeyCode::None};
    KeyCode positiveButton{KeyCode::None};
    KeyCode altNegativeButton{KeyCode::None};
    KeyCode altPositiveButton{KeyCode::None};
    /// Units a second the value falls back to 0 with no key held.
    float gravity{3.0f};
    /// Values below this magnitude read as 0 (for host-fed sticks).
    float dead{0.001f};
    /// Units a second the value moves towards the held direction (keys); scale factor (mouse).
    float sensitivity{3.0f};
    /// Pressing the opposite direction first drops the value to 0.
    bool snap{true};
    bool invert{false};
    AxisSource source{AxisSource::Keys};

    /// The table a new game starts with: "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump",
    /// "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Submit", "Cancel".
    [[nodiscard]] static std::vector<InputAxis> defaults();
};

} // namespace engine
