#pragma once

#include "platform/input/input_system.hpp"
#include "platform/input/key_code.hpp"
#include "platform/input/touch.hpp"
#include "platform/math.hpp"

#include <string_view>

namespace engine {

/// The player's input as game code reads it (the live runtime's InputSystem). Without a runtime
/// everything reads as released and zero.
///
/// "Went down" and "went up" hold for the whole frame the host fed them in; inside a fixed step they
/// hold for exactly one step (see InputSystem). Axes: the value is the largest in magnitude among the
/// table's entries of that name, a value the host set for it, and a virtual axis of that name (an
/// on-screen stick), so a keyboard and a stick can steer the same axis. Asking for a name that none of
/// those knows logs an error once and reads 0.
namespace Input {

[[nodiscard]] bool getKey(KeyCode key);
[[nodiscard]] bool getKeyDown(KeyCode key);
[[nodiscard]] bool getKeyUp(KeyCode key);
/// Any key or mouse button held / gone down this frame.
[[nodiscard]] bool anyKey();
[[nodiscard]] bool anyKeyDown();

/// Smoothed by the entry's sensitivity and gravity, -1..1 for keys.
[[nodiscard]] float getAxis(std::string_view name);
/// Without smoothing: -1, 0 or 1 for keys.
[[nodiscard]] float getAxisRaw(std::string_view name);
/// The positive keys of the table's entries of that name, or the virtual button of that name.
[[nodiscard]] bool getButton(std::string_view name);
[[nodiscard]] bool getButtonDown(std::string_view name);
[[nodiscard]] bool getButtonUp(std::string_view name);

/// Pointer position in screen pixels, y up from the bottom (z is 0).
[[nodiscard]] Vector3 mousePosition();
[[nodiscard]] Vector2 mouseScrollDelta();
/// 0 left, 1 right, 2 middle.
[[nodiscard]] bool getMouseButton(int button);
[[nodiscard]] bool getMouseButtonDown(int button);
[[nodiscard]] bool getMouseButtonUp(int button);

[[nodiscard]] int touchCount();
/// The index-th finger this frame; logs an error and returns an empty touch when out of range.
[[nodiscard]] Touch getTouch(int index);

[[nodiscard]] bool cursorVisible();
void setCursorVisible(bool visible);
[[nodiscard]] CursorLockMode cursorLockState();
void setCursorLockState(CursorLockMode mode);

} // namespace Input

} // namespace engine
