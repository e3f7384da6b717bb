/*
 * Translates SDL events into calls on the engine's input system and applies the engine's cursor
 * wishes back to SDL. handle() dispatches one event at a time: keys go through a lookup, pointer
 * positions are converted to drawable pixels with y growing upwards, and controllers drive both
 * named axes and key codes. Between events the object remembers the open controllers, whether the
 * mouse is currently acting as a finger, and the last cursor state it applied.
 */
#include "host/sdl_input.hpp"

#include "platform/input/input_system.hpp"

#include <cmath>
#include <string>

namespace host {

using engine::KeyCode;

// Maps letters, digits, F1 to F12 and keypad 1 to 9 by their offset from the first key of the
// range, and the rest through the switch. A key without a counterpart gives None, which handle()
// ignores.
engine::KeyCode keyCodeFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        // SDLK_c lies 2 after SDLK_a and so becomes KeyCode::A + 2. This holds only while the
        // engine's codes run in the same unbroken order, as they also must for the ranges below.
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    // SDL places keypad 0 after keypad 9, so it is outside this range and has its own case in the
    // switch.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (key - SDLK_KP_1));
    }
    switch (key) {
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_CLEAR:
        return KeyCode::Clear;
    case SDLK_RETURN:
        return KeyCode::Return;
    case SDLK_PAUSE:
        return KeyCode::Pause;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_QUOTE:
        return KeyCode::Quote;
    case SDLK_COMMA:
        return KeyCode::Comma;
    case SDLK_MINUS:
        return KeyCode::Minus;
    case SDLK_PERIOD:
        return KeyCode::Period;
    case SDLK_SLASH:
        return KeyCode::Slash;
    case SDLK_SEMICOLON:
        return KeyCode::Semicolon;
    case SDLK_EQUALS:
        return KeyCode::Equals;
    case SDLK_LEFTBRACKET:
        return KeyCode::LeftBracket;
    case SDLK_BACKSLASH:
        return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET:
        return KeyCode::RightBracket;
    case SDLK_BACKQUOTE:
        return KeyCode::BackQuote;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_KP_0:
        return KeyCode::Keypad0;
    case SDLK_KP_PERIOD:
        return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE:
        return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY:
        return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS:
        return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS:
        return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS:
        return KeyCode::KeypadEquals;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    // SDL's codes for F13 and up do not follow directly on F12, so these keys cannot join the
    // range above.
    case SDLK_F13:
        return KeyCode::F13;
    case SDLK_F14:
        return KeyCode::F14;
    case SDLK_F15:
        return KeyCode::F15;
    case SDLK_NUMLOCKCLEAR:
        return KeyCode::Numlock;
    case SDLK_CAPSLOCK:
        return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK:
        return KeyCode::ScrollLock;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RGUI:
        return KeyCode::RightCommand;
    case SDLK_LGUI:
        return KeyCode::LeftCommand;
    case SDLK_PRINTSCREEN:
        return KeyCode::Print;
    case SDLK_MENU:
        return KeyCode::Menu;
    default:
        return KeyCode::None;
    }
}

namespace {

/// Engine mouse buttons: 0 left, 1 right, 2 middle.
int engineButton(Uint8 sdlButton) {
    // SDL numbers the middle button 2 and the right one 3, the reverse of the engine's order, so
    // these are mapped by hand. Extra buttons move down by one, 4 becoming 3 and 5 becoming 4; -1
    // means no button.
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return sdlButton >= 4 ? sdlButton - 1 : -1;
    }
}

/// A controller button as the engine's joystick buttons number them (south face button first).
int joystickButton(Uint8 button) {
    // Numbers 0 to 19 pass through unchanged, and -1 tells handle() to send no joystick key.
    return button < 20 ? static_cast<int>(button) : -1;
}

/// The key of the default input table a controller button stands for: the face buttons are
/// "Fire1", "Fire2", "Fire3" and "Jump" in that order, start and back are "Submit" and "Cancel".
KeyCode tableKeyFor(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return KeyCode::LeftControl;
    case SDL_CONTROLLER_BUTTON_B:
        return KeyCode::LeftAlt;
    case SDL_CONTROLLER_BUTTON_X:
        return KeyCode::LeftShift;
    case SDL_CONTROLLER_BUTTON_Y:
        return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_START:
        return KeyCode::Return;
    case SDL_CONTROLLER_BUTTON_BACK:
        return KeyCode::Escape;
    default:
        return KeyCode::None;
    }
}

} // namespace

SdlInput::~SdlInput() {
    // Controllers have to be closed while SDL's controller subsystem is still running, so this
    // object must go before SDL shuts down.
    for (SDL_GameController* c : m_controllers) {
        SDL_GameControllerClose(c);
    }
}

// Scales window coordinates to drawable pixels, which differ on high-density displays, and flips
// y. With an 800 by 600 window and a 1600 by 1200 drawable, (100, 50) becomes (200, 1100). A
// window size of zero falls back to a scale of 1 instead of dividing by it.
engine::Vector2 SdlInput::toScreen(int x, int y, int ww, int wh, int pw, int ph) const {
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(ph) - static_cast<float>(y) * sy};
}

// Scans all the joysticks rather than just the one that was added, skipping devices that SDL has
// no controller mapping for and those that fail to open.
void SdlInput::openControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i) == SDL_FALSE) {
            continue;
        }
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c == nullptr) {
            continue;
        }
        bool known = false;
        for (SDL_GameController* open : m_controllers) {
            // SDL returns the same pointer for a controller that is already open, so comparing
            // pointers keeps duplicates out of the list.
            known = known || open == c;
        }
        if (!known) {
            m_controllers.push_back(c);
        }
    }
}

void SdlInput::handle(const SDL_Event& event, engine::InputSystem& input, int ww, int wh, int pw, int ph) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The system's auto-repeat is dropped, so a held key reaches the engine as one press and
        // one release.
        if (event.key.repeat != 0) {
            return;
        }
        const KeyCode key = keyCodeFor(event.key.keysym.sym);
        if (key != KeyCode::None) {
            input.setKey(key, event.type == SDL_KEYDOWN);
        }
        return;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return; // real touches arrive as finger events
        }
        const engine::Vector2 p = toScreen(event.motion.x, event.motion.y, ww, wh, pw, ph);
        input.setMousePosition(p);
        // Touch 0 follows the mouse only while the left button holds it down; plain hovering moves
        // the pointer alone.
        if (m_mouseFinger) {
            input.moveTouch(0, p);
        }
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL also invents mouse events for touches. Those are ignored here, since the finger
        // events would otherwise count the same touch twice.
        if (event.button.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        const engine::Vector2 p = toScreen(event.button.x, event.button.y, ww, wh, pw, ph);
        const int button = engineButton(event.button.button);
        input.setMousePosition(p);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (button >= 0) {
            down ? input.pressMouseButton(button) : input.releaseMouseButton(button);
        }
        // The left button can also play finger 0. The flag pairs each beginTouch with one
        // endTouch, so a repeated press or a release without a press sends nothing.
        if (button == 0 && mouseAsTouch) {
            if (down && !m_mouseFinger) {
                input.beginTouch(0, p);
                m_mouseFinger = true;
            } else if (!down && m_mouseFinger) {
                input.endTouch(0, p);
                m_mouseFinger = false;
            }
        }
        return;
    }
    case SDL_MOUSEWHEEL: {
        // With flipped scrolling SDL reports the opposite sign, and multiplying by -1 restores the
        // usual direction.
        const float dir = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.scroll({static_cast<float>(event.wheel.x) * dir, static_cast<float>(event.wheel.y) * dir});
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger ids above the mouse's finger 0, positions normalized to the drawable.
        const int id = 1 + static_cast<int>(event.tfinger.fingerId & 0xffff);
        // SDL gives finger positions from 0 to 1 with y growing downwards, so y is flipped: 0.25
        // on a drawable 1200 pixels high becomes 900.
        const engine::Vector2 p{event.tfinger.x * static_cast<float>(pw),
                                (1.0f - event.tfinger.y) * static_cast<float>(ph)};
        if (event.type == SDL_FINGERDOWN) {
            input.beginTouch(id, p);
        } else if (event.type == SDL_FINGERMOTION) {
            input.moveTouch(id, p);
        } else {
            input.endTouch(id, p);
        }
        return;
    }
    case SDL_CONTROLLERDEVICEADDED:
        openControllers();
        return;
    case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* c = SDL_GameControllerFromInstanceID(event.cdevice.which);
        // The pointer leaves the list before the controller is closed, so the destructor does not
        // close it again.
        std::erase(m_controllers, c);
        if (c != nullptr) {
            SDL_GameControllerClose(c);
        }
        // An unplugged stick sends no final centring event, so its axes are cleared here;
        // otherwise the last deflection would stay in force.
        for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) {
            input.clearAxis(axis);
        }
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        float v = static_cast<float>(event.caxis.value) / 32767.0f;
        // The raw range reaches down to -32768, which divides to slightly below -1, hence the
        // clamp. Values inside the dead zone become exactly 0, while those outside keep their size
        // and are not rescaled.
        v = std::fabs(v) < stickDeadZone ? 0.0f : std::fmax(-1.0f, std::fmin(1.0f, v));
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            input.setAxis("Horizontal", v);
            break;
        // SDL's stick y grows downwards; the engine's "Vertical" grows forwards.
        case SDL_CONTROLLER_AXIS_LEFTY:
            input.setAxis("Vertical", -v);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            input.setAxis("Mouse X", v);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            input.setAxis("Mouse Y", -v);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            // The trigger is analogue, so it counts as pressed above half travel. It drives the
            // same key as the A button in tableKeyFor().
            input.setKey(KeyCode::LeftControl, v > 0.5f);
            break;
        default:
            break;
        }
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        // One button can set two keys: its numbered joystick key and the keyboard key that
        // tableKeyFor() gives it, so bindings to either respond.
        const int b = joystickButton(event.cbutton.button);
        if (b >= 0) {
            input.setKey(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + b),
                         event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        if (const KeyCode key = tableKeyFor(event.cbutton.button); key != KeyCode::None) {
            input.setKey(key, event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        return;
    }
    default:
        return;
    }
}

void SdlInput::applyCursor(const engine::InputSystem& input, SDL_Window* window) {
    // Packs lock mode and visibility into one number that differs for each pair; lock mode 1 with
    // a visible cursor gives 3. Comparing it with the last value limits the SDL calls below to
    // actual changes.
    const int state = static_cast<int>(input.cursorLockState) * 2 + (input.cursorVisible ? 1 : 0);
    if (state == m_cursorState) {
        return;
    }
    m_cursorState = state;
    const bool locked = input.cursorLockState == engine::CursorLockMode::Locked;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    // Any mode other than None keeps the pointer inside the window, but only Locked switches to
    // relative motion and hides the cursor even when the engine asks for it to be visible.
    SDL_SetWindowGrab(window, input.cursorLockState != engine::CursorLockMode::None ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(input.cursorVisible && !locked ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace host
