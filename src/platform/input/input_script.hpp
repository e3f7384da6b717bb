#pragma once

#include "platform/input/key_code.hpp"
#include "platform/math.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One thing the player does, as the host reports it.
struct InputEvent {
    enum class Kind : std::uint8_t {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseDown,  ///< index = button (0 left, 1 right, 2 middle); also moves the pointer
        MouseUp,    ///< index = button; also moves the pointer
        Scroll,     ///< position = wheel movement
        TouchBegin, ///< index = finger id
        TouchMove,
        TouchEnd,
        TouchCancel,
        Axis, ///< axis = name, value in -1..1
    };
    Kind kind{Kind::KeyDown};
    KeyCode key{KeyCode::None};
    int index{0};
    Vector2 position{};
    float value{0};
    std::string axis;
};

/// A timed list of input events for tests and headless runs; times in seconds of host time from the
/// moment the script is played. Events due at a frame are fed before it begins, in time order (events
/// with equal times keep the order they were added).
class InputScript {
  public:
    struct Timed {
        double seconds{0};
        InputEvent event;
    };
    struct ParseResult;

    InputScript& add(double seconds, InputEvent event);
    InputScript& keyDown(double seconds, KeyCode key);
    InputScript& keyUp(double seconds, KeyCode key);
    /// Holds a key from seconds for holdSeconds.
    InputScript& keyTap(double seconds, KeyCode key, double holdSeconds);
    InputScript& mouseMove(double seconds, Vector2 position);
    InputScript& mouseDown(double seconds, Vector2 position, int button = 0);
    InputScript& mouseUp(double seconds, Vector2 position, int button = 0);
    /// Presses the left button at position and releases it holdSeconds later.
    InputScript& click(double seconds, Vector2 position, double holdSeconds);
    InputScript& scroll(double seconds, Vector2 delta);
    InputScript& touchBegin(double seconds, int fingerId, Vector2 position);
    InputScript& touchMove(double seconds, int fingerId, Vector2 position);
    InputScript& touchEnd(double seconds, int fingerId, Vector2 position);
    InputScript& touchCancel(double seconds, int fingerId);
    /// A finger that goes down at from, moves in steps to to over seconds, and lifts.
    InputScript& swipe(double startSeconds, int fingerId, Vector2 from, Vector2 to, double seconds,
                       int steps);
    InputScript& axis(double seconds, std::string name, float value);

    /// Events sorted by time (stable).
    [[nodiscard]] std::vector<Timed> sorted() const;
    [[nodiscard]] bool empty() const { return m_events.empty(); }
    [[nodiscard]] std::size_t size() const { return m_events.size(); }

    /// Reads the text form: one event a line, "<seconds> <verb> <arguments>"; '#' starts a comment.
    /// Verbs: "key-down <Key>", "key-up <Key>", "mouse-move <x> <y>", "mouse-down <button> <x> <y>",
    /// "mouse-up <button> <x> <y>", "scroll <dx> <dy>", "touch-begin <finger> <x> <y>",
    /// "touch-move <finger> <x> <y>", "touch-end <finger> <x> <y>", "touch-cancel <finger>",
    /// "axis <value> <name...>" (the name is the rest of the line, spaces included).
    [[nodiscard]] static ParseResult parse(std::string_view text);

  private:
    std::vector<Timed> m_events;
};

/// The script read from text, or the first error ("line 3: unknown key \"Foo\"").
struct InputScript::ParseResult {
    InputScript script;
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

} // namespace engine
