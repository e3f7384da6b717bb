/*
 * Answers game code's input questions by passing them to the InputSystem of the current Runtime.
 * The functions keep no state of their own: they go through system() on each call and, without a
 * runtime, fall back to released, zero, or a visible and unlocked cursor. Named axes and buttons
 * pass through readAxis and readButton, which report unknown names, while mouse buttons are turned
 * into key codes and read as keys.
 */
#include "platform/input/input.hpp"

#include "platform/log.hpp"

namespace engine::Input {
namespace {

InputSystem* system() {
    Runtime* rt = Runtime::current();
    return rt != nullptr ? &rt->system<InputSystem>() : nullptr;
}

} // namespace

bool getKey(KeyCode key) {
    const InputSystem* s = system();
    return s != nullptr && s->key(key);
}

bool getKeyDown(KeyCode key) {
    const InputSystem* s = system();
    return s != nullptr && s->keyDown(key);
}

bool getKeyUp(KeyCode key) {
    const InputSystem* s = system();
    return s != nullptr && s->keyUp(key);
}

bool anyKey() {
    const InputSystem* s = system();
    return s != nullptr && s->anyKey();
}

bool anyKeyDown() {
    const InputSystem* s = system();
    return s != nullptr && s->anyKeyDown();
}

namespace {
float readAxis(std::string_view name, bool raw) {
    InputSystem* s = system();
    if (s == nullptr) {
        return 0.0f;
    }
    // Tells an unknown name apart from a known axis at rest, since both can read as 0.
    bool found = false;
    const float v = s->axis(name, raw, found);
    if (!found) {
        s->reportUnknown("Axis", name);
    }
    return v;
}

// The lambda runs before this returns, so it may capture name by reference. It must set found for
// a known name, or the read is reported as unknown.
template <class Fn> bool readButton(std::string_view name, Fn fn) {
    InputSystem* s = system();
    if (s == nullptr) {
        return false;
    }
    bool found = false;
    const bool v = fn(*s, found);
    if (!found) {
        s->reportUnknown("Button", name);
    }
    return v;
}
} // namespace

float getAxis(std::string_view name) {
    return readAxis(name, false);
}

float getAxisRaw(std::string_view name) {
    return readAxis(name, true);
}

bool getButton(std::string_view name) {
    return readButton(name, [&](const InputSystem& s, bool& found) { return s.button(name, found); });
}

bool getButtonDown(std::string_view name) {
    return readButton(name, [&](const InputSystem& s, bool& found) { return s.buttonDown(name, found); });
}

bool getButtonUp(std::string_view name) {
    return readButton(name, [&](const InputSystem& s, bool& found) { return s.buttonUp(name, found); });
}

Vector3 mousePosition() {
    const InputSystem* s = system();
    if (s == nullptr) {
        return {};
    }
    const Vector2 p = s->mousePosition();
    return {p.x, p.y, 0.0f};
}

Vector2 mouseScrollDelta() {
    const InputSystem* s = system();
    return s != nullptr ? s->mouseScrollDelta() : Vector2{};
}

namespace {
KeyCode mouseKey(int button) {
    if (button < 0 || button > 6) {
        return KeyCode::None;
    }
    // Relies on the mouse codes being consecutive: button 2 becomes Mouse0 + 2.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}
} // namespace

bool getMouseButton(int button) {
    return getKey(mouseKey(button));
}

bool getMouseButtonDown(int button) {
    return getKeyDown(mouseKey(button));
}

bool getMouseButtonUp(int button) {
    return getKeyUp(mouseKey(button));
}

int touchCount() {
    const InputSystem* s = system();
    return s != nullptr ? static_cast<int>(s->touches().size()) : 0;
}

Touch getTouch(int index) {
    const InputSystem* s = system();
    // Valid indices run from 0 to touchCount() - 1. Without a runtime that count is 0, so any
    // direct call logs the error.
    if (s == nullptr || index < 0 || index >= static_cast<int>(s->touches().size())) {
        Log::error("Index out of bounds.");
        return {};
    }
    return s->touches()[static_cast<std::size_t>(index)];
}

bool cursorVisible() {
    const InputSystem* s = system();
    return s == nullptr || s->cursorVisible;
}

void setCursorVisible(bool visible) {
    // Without a runtime the request is dropped, not kept for a later one.
    if (InputSystem* s = system()) {
        s->cursorVisible = visible;
    }
}

CursorLockMode cursorLockState() {
    const InputSystem* s = system();
    return s != nullptr ? s->cursorLockState : CursorLockMode::None;
}

void setCursorLockState(CursorLockMode mode) {
    if (InputSystem* s = system()) {
        s->cursorLockState = mode;
    }
}

} // namespace engine::Input
