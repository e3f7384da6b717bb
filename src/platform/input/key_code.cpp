/*
 * Turns key codes into names and names back into codes through one table, in which the numeric
 * value of a code is the index of its name. Both directions rest on that order, so inserting or
 * moving an entry without the same change to the enumeration shifts the later names onto wrong
 * keys. The array's size is fixed by kKeyCodeCount: a surplus name does not compile, while a
 * shortfall compiles and leaves empty names at the end.
 */
#include "platform/input/key_code.hpp"

#include <array>
#include <cctype>

namespace engine {
namespace {

// In enumerator order.
constexpr std::array<std::string_view, kKeyCodeCount> kNames{
    "None",
    "Backspace",
    "Tab",
    "Clear",
    "Return",
    "Pause",
    "Escape",
    "Space",
    "Quote",
    "Comma",
    "Minus",
    "Period",
    "Slash",
    "Semicolon",
    "Equals",
    "LeftBracket",
    "Backslash",
    "RightBracket",
    "BackQuote",
    "Delete",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadPeriod",
    "KeypadDivide",
    "KeypadMultiply",
    "KeypadMinus",
    "KeypadPlus",
    "KeypadEnter",
    "KeypadEquals",
    "UpArrow",
    "DownArrow",
    "RightArrow",
    "LeftArrow",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "F13",
    "F14",
    "F15",
    "Numlock",
    "CapsLock",
    "ScrollLock",
    "RightShift",
    "LeftShift",
    "RightControl",
    "LeftControl",
    "RightAlt",
    "LeftAlt",
    "RightCommand",
    "LeftCommand",
    "Print",
    "Menu",
    "Mouse0",
    "Mouse1",
    "Mouse2",
    "Mouse3",
    "Mouse4",
    "Mouse5",
    "Mouse6",
    "JoystickButton0",
    "JoystickButton1",
    "JoystickButton2",
    "JoystickButton3",
    "JoystickButton4",
    "JoystickButton5",
    "JoystickButton6",
    "JoystickButton7",
    "JoystickButton8",
    "JoystickButton9",
    "JoystickButton10",
    "JoystickButton11",
    "JoystickButton12",
    "JoystickButton13",
    "JoystickButton14",
    "JoystickButton15",
    "JoystickButton16",
    "JoystickButton17",
    "JoystickButton18",
    "JoystickButton19",
};

// Lengths are compared first, so the loop can index both views with one counter.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, and plain char may be
        // signed, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

// The view points at a string literal and stays valid for the whole run. A value past the table
// gives an empty view.
std::string_view toString(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

// Scans the table from the start, so "escape" matches "Escape" at index 6 and returns the code
// with value 6. An unknown name gives the same result as "None".
KeyCode keyCodeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (sameIgnoringCase(kNames[i], name)) {
            return static_cast<KeyCode>(i);
        }
    }
    return KeyCode::None;
}

} // namespace engine
