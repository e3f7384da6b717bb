/*
 * Pins down how TimedControls reads a table of control values over time and plays it into a
 * FlightControls. parse turns the text into rows or into a one-line error that names the offending
 * line. applyDue then writes the rows whose time has come and remembers how far it got, so the
 * tests call it with rising times on one object. An empty cell, or a channel without a column,
 * leaves that control as it was.
 */
#include "flight/tools/timed_controls.hpp"

#include <gtest/gtest.h>

namespace {

using kex::FlightControls;
using kex::TimedControls;

TEST(TimedControls, RowsHoldFromTheirTimeAndEmptyCellsKeep) {
    // The text mixes in what the parser has to accept: a comment line, spaces after commas in the
    // header, a CRLF ending and a blank line. Three lines are left as data rows.
    const auto parsed = TimedControls::parse("# take-off and climb\n"
                                             "time, throttle, elevator,flaps\r\n"
                                             "0,1,0.5,0.33\n"
                                             "\n"
                                             "12.5,,0.62,\n"
                                             "40,-1,,0\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    TimedControls timed = parsed.controls;
    ASSERT_EQ(timed.rows().size(), 3u);
    FlightControls c;
    c.rudder = 0.7f;
    timed.applyDue(0.0, c);
    EXPECT_FLOAT_EQ(c.throttle, 1.0f);
    EXPECT_FLOAT_EQ(c.flaps, 0.33f);
    EXPECT_FLOAT_EQ(c.rudder, 0.7f); // not in the file: untouched
    // At 12.4 s the 12.5 s row is not yet due, so the elevator stays at 0.5. At exactly 12.5 s it
    // is due, and its two empty cells keep throttle and flaps.
    timed.applyDue(12.4, c);
    EXPECT_FLOAT_EQ(c.elevator, 0.5f);
    timed.applyDue(12.5, c);
    EXPECT_FLOAT_EQ(c.elevator, 0.62f);
    EXPECT_FLOAT_EQ(c.throttle, 1.0f);
    EXPECT_FLOAT_EQ(c.flaps, 0.33f);
    // The 40 s row has an empty elevator cell, so 0.1 could only turn back into 0.62 if the 12.5 s
    // row were applied a second time.
    c.elevator = 0.1f; // rows already applied are not applied again
    timed.applyDue(100.0, c);
    EXPECT_FLOAT_EQ(c.elevator, 0.1f);
    EXPECT_FLOAT_EQ(c.throttle, -1.0f);
    EXPECT_FLOAT_EQ(c.flaps, 0.0f);
}

TEST(TimedControls, ErrorsNameTheLine) {
    struct Case {
        const char* reason;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"empty file", "", "line 1: no header line (time,channel,...)"},
        {"header without time", "throttle,time\n", "line 1: the header must start with \"time\""},
        {"header without channel", "time\n0\n", "line 1: the header names no channel"},
        {"unknown channel", "time,collective\n",
         "line 1: unknown channel \"collective\" (throttle, elevator, ailerons, rudder, flaps, gear, "
         "brakes, pointer_x, pointer_y, button, fire)"},
        {"channel twice", "time,gear,gear\n", "line 1: channel \"gear\" named twice"},
        {"missing cell", "time,gear,flaps\n0,1\n", "line 2: expected 3 cells, found 2"},
        {"bad time", "time,gear\n# note\nsoon,1\n",
         "line 3: the time \"soon\" is not a number of seconds from 0"},
        {"negative time", "time,gear\n-1,1\n", "line 2: the time \"-1\" is not a number of seconds from 0"},
        {"time going back", "time,gear\n5,1\n4,0\n", "line 3: the time goes back"},
        {"value out of range", "time,elevator\n0,1.5\n",
         "line 2: elevator \"1.5\" is not a number from 0 to 1"},
        {"throttle beyond the afterburner", "time,throttle\n0,2.5\n",
         "line 2: throttle \"2.5\" is not a number from -1 to 2"},
        {"not a number", "time,brakes\n0,nan\n", "line 2: brakes \"nan\" is not a number from 0 to 1"},
        {"trailing text", "time,brakes\n0,0.5x\n", "line 2: brakes \"0.5x\" is not a number from 0 to 1"},
        {"two signs", "time,throttle\n0,+-1\n", "line 2: throttle \"+-1\" is not a number from -1 to 2"},
        {"two plus signs", "time,throttle\n++1,1\n",
         "line 2: the time \"++1\" is not a number of seconds from 0"},
        {"a lone sign", "time,throttle\n0,+\n", "line 2: throttle \"+\" is not a number from -1 to 2"},
        {"extra cells", "time,gear\n0,1,0,0\n", "line 2: expected 2 cells, found more"},
        {"a header longer than the channels",
         "time,throttle,elevator,ailerons,rudder,flaps,gear,brakes,pointer_x,pointer_y,button,fire,"
         "throttle\n",
         "line 1: the header names more columns than there are channels"},
        {"pointer off the screen", "time,pointer_x\n0,1.2\n",
         "line 2: pointer_x \"1.2\" is not a number from 0 to 1"},
        {"a button half held", "time,fire\n0,0.5\n", "line 2: fire \"0.5\" is not 0 or 1"},
        {"a button pressed twice over", "time,button\n0,2\n", "line 2: button \"2\" is not 0 or 1"},
        {"control characters are escaped", "time,throttle\n0,\x1b[31m\x7f\n",
         "line 2: throttle \"\\x1b[31m\\x7f\" is not a number from -1 to 2"},
    };
    for (const Case& c : cases) {
        const auto parsed = TimedControls::parse(c.text);
        EXPECT_FALSE(parsed.ok()) << c.reason;
        EXPECT_EQ(parsed.error, c.error) << c.reason;
        // A failed parse hands over no partial table: in "time going back" the row at 5 s was
        // valid, yet rows() is empty.
        EXPECT_TRUE(parsed.controls.rows().empty()) << c.reason;
    }
}

TEST(TimedControls, HostileCellsStayOneShortLine) {
    // A NUL in a cell, and a row of two million commas: the error is one line of bounded length, and the
    // row is not split past the header's count.
    std::string nul = "time,gear\n0,1";
    // Added on its own because a string built from a literal would end at the first NUL.
    nul += '\0';
    nul += "\n";
    std::string commas = "time,gear\n0" + std::string(2'000'000, ',') + "\n";
    std::string longCell = "time,gear\n0," + std::string(100'000, '9') + "x\n";
    for (const std::string* text : {&nul, &commas, &longCell}) {
        const auto parsed = TimedControls::parse(*text);
        EXPECT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
        EXPECT_EQ(parsed.error.find('\0'), std::string::npos);
        // The message quotes the offending cell, and longCell has 100,000 digits in it, so the
        // limit holds only if the quote is cut short.
        EXPECT_LT(parsed.error.size(), 200u) << parsed.error.substr(0, 200);
    }
    EXPECT_EQ(TimedControls::parse(nul).error, "line 2: gear \"1\\x00\" is not a number from 0 to 1");
    EXPECT_TRUE(TimedControls::parse("time,throttle\n0,+1\n").ok()) << "one plus sign is a number";
}

} // namespace

namespace {

TEST(TimedControls, PointerAndButtonsHoldLikeTheOtherChannels) {
    const auto parsed = TimedControls::parse("time,pointer_x,pointer_y,button,fire\n"
                                             "0,0.25,0.75,1,\n"
                                             "2,,,0,1\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    TimedControls timed = parsed.controls;
    FlightControls c;
    EXPECT_FLOAT_EQ(c.pointerX, 0.5f) << "the pointer starts at the screen's centre";
    EXPECT_FLOAT_EQ(c.pointerY, 0.5f);
    timed.applyDue(0.0, c);
    EXPECT_FLOAT_EQ(c.pointerX, 0.25f);
    EXPECT_FLOAT_EQ(c.pointerY, 0.75f);
    EXPECT_FLOAT_EQ(c.button, 1.0f);
    // The first row's fire cell is empty, so this is still the starting value.
    EXPECT_FLOAT_EQ(c.fire, 0.0f);
    // Both pointer cells of the second row are empty, so the pointer holds its place while the
    // button is released and fire is pressed.
    timed.applyDue(2.0, c);
    EXPECT_FLOAT_EQ(c.pointerX, 0.25f);
    EXPECT_FLOAT_EQ(c.button, 0.0f);
    EXPECT_FLOAT_EQ(c.fire, 1.0f);
}

} // namespace
