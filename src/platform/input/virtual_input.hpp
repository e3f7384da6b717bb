#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Named axes and buttons published by on-screen controls (joysticks, touch buttons), read by game
/// code through Input::getAxis / getButton as well as here. They belong to the live runtime.
///
/// An axis holds a value in -1..1 set by its control; a button is held from press to release, reads
/// "went down" / "went up" during the frame after the press / release (inside a fixed step: in
/// exactly one step), and is created by its first press or release when not registered.
namespace VirtualInput {

[[nodiscard]] bool axisExists(std::string_view name);
/// Registers an axis at 0; logs an error and returns false when the name is taken.
bool registerAxis(const std::string& name);
/// Removes the axis (nothing happens for an unknown name).
void removeAxis(std::string_view name);
/// Sets a registered axis (clamped to -1..1); false when no such axis is registered.
bool setAxis(std::string_view name, float value);
/// The axis value; 0 for an unknown name.
[[nodiscard]] float axis(std::string_view name);

[[nodiscard]] bool buttonExists(std::string_view name);
bool registerButton(const std::string& name);
void removeButton(std::string_view name);
void pressButton(const std::string& name);
void releaseButton(const std::string& name);
[[nodiscard]] bool button(std::string_view name);
[[nodiscard]] bool buttonDown(std::string_view name);
[[nodiscard]] bool buttonUp(std::string_view name);

} // namespace VirtualInput

} // namespace engine
