/*
 * Checks timed input scripts, built by chained calls or parsed from text and then played through
 * the InputSystem. Each frame moves the script's clock on and feeds the events that have fallen
 * due, which then show up in the usual engine::Input queries of that frame. The parser tests look
 * at the event list alone and run no frames.
 */
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::InputScript;
using engine::InputSystem;
using engine::KeyCode;
using engine::Runtime;

TEST(InputScriptTest, EventsAreFedAtTheFrameTheyFallDue) {
    Runtime runtime;
    InputSystem& input = runtime.system<InputSystem>();
    runtime.runFrames(3, 0.1f); // the script's clock starts when it is played
    InputScript script;
    // The tap goes down at 0.2 s and comes up 0.3 s later, at 0.5 s. The mouse move is added
    // second although it is due first, so calls need not be made in order of time.
    script.keyTap(0.2, KeyCode::Space, 0.3).mouseMove(0.0, {5, 6});
    input.play(script);
    runtime.step(0.1f); // 0.1 s into the script
    EXPECT_EQ(engine::Input::mousePosition(), (engine::Vector3{5, 6, 0}));
    EXPECT_FALSE(engine::Input::getKey(KeyCode::Space));
    runtime.step(0.1f); // 0.2 s
    EXPECT_TRUE(engine::Input::getKeyDown(KeyCode::Space));
    // Brings the clock to 0.4 s, with the release at 0.5 s still to come; that is why the script
    // does not yet count as finished.
    runtime.runFrames(2, 0.1f);
    EXPECT_TRUE(engine::Input::getKey(KeyCode::Space));
    EXPECT_FALSE(input.scriptFinished());
    runtime.step(0.1f); // 0.5 s
    EXPECT_TRUE(engine::Input::getKeyUp(KeyCode::Space));
    EXPECT_TRUE(input.scriptFinished());
}

TEST(InputScriptTest, ASwipeIsABeganMovesAndAnEnd) {
    Runtime runtime;
    InputSystem& input = runtime.system<InputSystem>();
    // Finger 4 travels 100 pixels in 0.1 s with two moves, so the first lands halfway, at x = 150.
    // Frames end at 0.03, 0.06, 0.09 and 0.12 s: the second takes in the halfway move, the third
    // finds nothing due, and the fourth passes the end of the swipe.
    input.play(InputScript{}.swipe(0.0, 4, {100, 100}, {200, 100}, 0.1, 2));
    runtime.step(0.03f);
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Began);
    runtime.step(0.03f);
    EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(engine::Input::getTouch(0).position, (engine::Vector2{150, 100}));
    runtime.step(0.03f);
    EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Stationary);
    runtime.step(0.03f);
    EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_EQ(engine::Input::getTouch(0).position, (engine::Vector2{200, 100}));
}

TEST(InputScriptTest, TheTextFormReadsEveryVerb) {
    // Thirteen lines give twelve events, since the first is only a comment. A # also ends a line
    // after an event. The axis name comes last because it may contain spaces.
    const auto parsed = InputScript::parse("# warm up\n"
                                           "0.5 key-down LeftShift\n"
                                           "0.6 key-up leftshift   # case does not matter\n"
                                           "1 mouse-move 10 20\n"
                                           "1 mouse-down 0 10 20\n"
                                           "1.1 mouse-up 0 10 20\n"
                                           "2 scroll 0 -1\n"
                                           "3 touch-begin 1 5 5\n"
                                           "3.1 touch-move 1 6 5\n"
                                           "3.2 touch-end 1 6 5\n"
                                           "4 touch-begin 2 5 5\n"
                                           "4.1 touch-cancel 2\n"
                                           "5 axis -0.5 Move Vertical\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // The list is in order of time, so the indexes below follow the text: 0 and 1 are the key
    // events, 6 is the first touch at 3 s and 11 is the axis.
    const auto events = parsed.script.sorted();
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events[1].event.key, KeyCode::LeftShift);
    EXPECT_EQ(events[1].event.kind, engine::InputEvent::Kind::KeyUp);
    EXPECT_EQ(events[11].event.axis, "Move Vertical");
    EXPECT_FLOAT_EQ(events[11].event.value, -0.5f);
    EXPECT_DOUBLE_EQ(events[6].seconds, 3.0);
}

TEST(InputScriptTest, BadTextNamesTheLineAndKeepsNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 key-down Nope", "line 1: unknown key \"Nope\""},
        {"0 key-down A\nsoon key-up A", "line 2: expected a time in seconds, found \"soon\""},
        {"-1 key-down A", "line 1: expected a time in seconds, found \"-1\""},
        {"0 jump", "line 1: unknown event \"jump\""},
        {"0 mouse-move 1", "line 1: mouse-move takes two numbers"},
        {"0 touch-begin x 1 1", "line 1: touch-begin takes an integer and two numbers"},
        {"\n\n0", "line 3: missing event"},
        {"0 axis 0.5", "line 1: axis takes a value and a name"},
    };
    for (const Case& c : cases) {
        const auto parsed = InputScript::parse(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        // The second case has a valid first line, so this also shows that events read before the
        // error are thrown away.
        EXPECT_TRUE(parsed.script.empty()) << c.text;
    }
}

} // namespace
