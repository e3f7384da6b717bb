/*
 * Builds lists of timed input events, either through chained calls or from line-based text, and
 * hands them out in time order. The event builders fill in one InputEvent and pass it to add, the
 * single place that appends to m_events; gestures such as keyTap, click and swipe are composed
 * from those builders. Events are stored in call order, and sorted returns an ordered copy. parse
 * splits the text into words, checks them and calls the same builders.
 */
#include "platform/input/input_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace engine {

InputScript& InputScript::add(double seconds, InputEvent event) {
    // A negative time becomes 0. The argument order matters for NaN: std::max(0.0, NaN) returns
    // its first argument, so a NaN time is stored as 0 and the comparison in sorted stays a valid
    // ordering.
    m_events.push_back({std::max(0.0, seconds), std::move(event)});
    return *this;
}

InputScript& InputScript::keyDown(double seconds, KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = key;
    return add(seconds, e);
}

InputScript& InputScript::keyUp(double seconds, KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyUp;
    e.key = key;
    return add(seconds, e);
}

InputScript& InputScript::keyTap(double seconds, KeyCode key, double holdSeconds) {
    // With holdSeconds 0 both events share one time; the press still comes out first because it
    // was added first and sorted is stable.
    return keyDown(seconds, key).keyUp(seconds + holdSeconds, key);
}

InputScript& InputScript::mouseMove(double seconds, Vector2 position) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseMove;
    e.position = position;
    return add(seconds, e);
}

InputScript& InputScript::mouseDown(double seconds, Vector2 position, int button) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseDown;
    e.position = position;
    e.index = button;
    return add(seconds, e);
}

InputScript& InputScript::mouseUp(double seconds, Vector2 position, int button) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseUp;
    e.position = position;
    e.index = button;
    return add(seconds, e);
}

InputScript& InputScript::click(double seconds, Vector2 position, double holdSeconds) {
    return mouseDown(seconds, position, 0).mouseUp(seconds + holdSeconds, position, 0);
}

InputScript& InputScript::scroll(double seconds, Vector2 delta) {
    InputEvent e;
    e.kind = InputEvent::Kind::Scroll;
    e.position = delta;
    return add(seconds, e);
}

namespace {
InputEvent touchEvent(InputEvent::Kind kind, int fingerId, Vector2 position) {
    InputEvent e;
    e.kind = kind;
    e.index = fingerId;
    e.position = position;
    return e;
}
} // namespace

InputScript& InputScript::touchBegin(double seconds, int fingerId, Vector2 position) {
    return add(seconds, touchEvent(InputEvent::Kind::TouchBegin, fingerId, position));
}

InputScript& InputScript::touchMove(double seconds, int fingerId, Vector2 position) {
    return add(seconds, touchEvent(InputEvent::Kind::TouchMove, fingerId, position));
}

InputScript& InputScript::touchEnd(double seconds, int fingerId, Vector2 position) {
    return add(seconds, touchEvent(InputEvent::Kind::TouchEnd, fingerId, position));
}

InputScript& InputScript::touchCancel(double seconds, int fingerId) {
    // A cancel has no position of its own, so the event carries a default one.
    return add(seconds, touchEvent(InputEvent::Kind::TouchCancel, fingerId, {}));
}

InputScript& InputScript::swipe(double startSeconds, int fingerId, Vector2 from, Vector2 to, double seconds,
                                int steps) {
    // With zero or negative steps the loop would not run, so at least one move to the end point is
    // made.
    steps = std::max(1, steps);
    touchBegin(startSeconds, fingerId, from);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps over 1 second starting at 2, the moves fall at 2.25, 2.5, 2.75 and 3. The
        // last k is exactly 1, so that move has the same time as the touchEnd below and precedes
        // it only by being added first.
        const float k = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(startSeconds + seconds * k, fingerId, Vector2::lerp(from, to, k));
    }
    return touchEnd(startSeconds + seconds, fingerId, to);
}

InputScript& InputScript::axis(double seconds, std::string name, float value) {
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.axis = std::move(name);
    e.value = value;
    return add(seconds, e);
}

std::vector<InputScript::Timed> InputScript::sorted() const {
    // Sorting a copy leaves m_events in call order, so more events can be added afterwards.
    std::vector<Timed> out = m_events;
    std::stable_sort(out.begin(), out.end(),
                     [](const Timed& a, const Timed& b) { return a.seconds < b.seconds; });
    return out;
}

namespace {

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    // Extraction skips all whitespace, so tabs, repeated spaces and the carriage return of a CRLF
    // line stay out of the words.
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

bool readNumber(const std::string& text, double& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The whole word must be consumed, so "1.5x" fails. from_chars accepts "inf" and "nan", which
    // the finite check turns away.
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

bool readInt(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    // "1.5" stops at the dot and is refused, as is a value too large for int.
    return ec == std::errc() && ptr == last;
}

} // namespace

InputScript::ParseResult InputScript::parse(std::string_view text) {
    ParseResult result;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        // On the last line find returns npos, which min turns into the end of the text. Blank and
        // comment-only lines are counted too, so lineNo matches the line in the source text.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string> w = words(line);
        if (w.empty()) {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        // Parsing is all or nothing: events read so far are dropped, so a failed result holds an
        // empty script and the message.
        const auto fail = [&](const std::string& why) {
            result.error = "line " + std::to_string(lineNo) + ": " + why;
            result.script = InputScript{};
            return result;
        };
        double seconds = 0;
        // A negative time is an error here, although add would raise it to 0.
        if (!readNumber(w[0], seconds) || seconds < 0) {
            return fail("expected a time in seconds, found \"" + w[0] + "\"");
        }
        if (w.size() < 2) {
            return fail("missing event");
        }
        const std::string& verb = w[1];
        const auto argCount = [&](std::size_t n) { return w.size() == n + 2; };
        // Argument i sits at w[i + 2], after the time and the verb. The index is not checked, so
        // callers test the word count first and rely on || stopping there.
        const auto number = [&](std::size_t i, float& out) {
            double d = 0;
            if (!readNumber(w[i + 2], d)) {
                return false;
            }
            out = static_cast<float>(d);
            return true;
        };
        if (verb == "key-down" || verb == "key-up") {
            if (!argCount(1)) {
                return fail(verb + " takes one key");
            }
            const KeyCode key = keyCodeFromName(w[2]);
            if (key == KeyCode::None) {
                return fail("unknown key \"" + w[2] + "\"");
            }
            verb == "key-down" ? result.script.keyDown(seconds, key) : result.script.keyUp(seconds, key);
        } else if (verb == "mouse-move" || verb == "scroll") {
            Vector2 p;
            if (!argCount(2) || !number(0, p.x) || !number(1, p.y)) {
                return fail(verb + " takes two numbers");
            }
            verb == "scroll" ? result.script.scroll(seconds, p) : result.script.mouseMove(seconds, p);
        } else if (verb == "mouse-down" || verb == "mouse-up" || verb == "touch-begin" ||
                   verb == "touch-move" || verb == "touch-end") {
            int index = 0;
            Vector2 p;
            if (!argCount(3) || !readInt(w[2], index) || !number(1, p.x) || !number(2, p.y)) {
                return fail(verb + " takes an integer and two numbers");
            }
            if (verb == "mouse-down") {
                result.script.mouseDown(seconds, p, index);
            } else if (verb == "mouse-up") {
                result.script.mouseUp(seconds, p, index);
            } else if (verb == "touch-begin") {
                result.script.touchBegin(seconds, index, p);
            } else if (verb == "touch-move") {
                result.script.touchMove(seconds, index, p);
            } else {
                result.script.touchEnd(seconds, index, p);
            }
        } else if (verb == "touch-cancel") {
            int finger = 0;
            if (!argCount(1) || !readInt(w[2], finger)) {
                return fail("touch-cancel takes a finger id");
            }
            result.script.touchCancel(seconds, finger);
        } else if (verb == "axis") {
            float value = 0;
            if (w.size() < 4 || !number(0, value)) {
                return fail("axis takes a value and a name");
            }
            // The name was split by words, so it is rejoined with single spaces: "0.5 axis 1 Mouse
            // X" gives value 1 and name "Mouse X".
            std::string name = w[3];
            for (std::size_t i = 4; i < w.size(); ++i) {
                name += " " + w[i];
            }
            result.script.axis(seconds, std::move(name), value);
        } else {
            return fail("unknown event \"" + verb + "\"");
        }
        if (end == text.size()) {
            break;
        }
    }
    return result;
}

} // namespace engine
