#pragma once

#include "platform/animation/animator_controller.hpp"
#include "platform/result.hpp"

#include <string>
#include <string_view>

namespace engine {

/// Reads an animation graph from JSON text:
///
///     {"name": "...", "parameters": [{"name": "CarStatus", "type": "Float", "default": 0}],
///      "layers": [{"name": "Base Layer", "defaultState": "Grounded",
///                  "states": [{"name": "Drive Car", "length": 0.9, "loop": false, "speed": 1, "tag": ""}],
///                  "transitions": [{"from": "Drive Car", "to": "Car Get In", "hasExitTime": false,
///                                   "exitTime": 1, "offset": 0, "duration": 0,
///                                   "conditions": [{"mode": "Equals", "parameter": "CarStatus",
///                                                   "threshold": 2}]}]}]}
///
/// Parameter types Float, Int, Bool, Trigger; condition modes If, IfNot, Greater, Less, Equals, NotEqual.
/// A transition naming an unknown state or parameter, a duplicate name or a malformed document is an
/// error naming it, and no graph comes back.
[[nodiscard]] Result<AnimatorController> parseAnimatorController(std::string_view text);
/// The same from a file (at most 4 MiB).
[[nodiscard]] Result<AnimatorController> loadAnimatorController(const std::string& path);

} // namespace engine
