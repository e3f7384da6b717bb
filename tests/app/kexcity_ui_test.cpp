/*
 * Tests the script language from two sides. The first part runs the menu tool as a separate
 * process and reads its exit code and output; the rest calls the parser directly and looks at the
 * commands or the error it returns. A parsed script carries either a list of commands or an error
 * text that begins with the line number. The menu tool and the mission tool share this parser, so
 * both forms of expectation are covered here.
 */
#include "frontend/ui_script.hpp"
#include "support/run_app.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using UiRun = kex::test::AppRun;

/// Runs `kexcity ui` on a script written to a throwaway folder, with a fresh profile there.
UiRun runUi(const kex::test::TempDir& home, const std::string& script) {
    const std::string file = (home.path() / "script.ui").string();
    // The unnamed stream closes at the end of the statement, so the tool finds the complete
    // script.
    std::ofstream(file) << script;
    return kex::test::runApp("",
                             "ui '" + file + "' --profile '" + (home.path() / "profile.db").string() + "'");
}

TEST(KexcityUiTest, ExitCodesTellHeldFailedAndBad) {
    struct Case {
        const char* script;
        int code;
        const char* says;
        const char* why;
    };
    // Exit code 0 means every expectation held, 1 that one did not, and 2 that the script or a
    // path in it is wrong. A click that cannot be performed is only reported: the case with the
    // hidden button still ends with 0, because the expectation after it holds.
    const Case cases[] = {
        {"wait 2\nexpect MenuCanvas/MainMenuScreen shown\n", 0, "ok MenuCanvas/MainMenuScreen shown", "held"},
        {"wait 2\nexpect MenuCanvas/ExitScreen shown\n", 1,
         "line 2: expected MenuCanvas/ExitScreen shown, found hidden",
         "the first failed expectation, with what was found"},
        {"wait 2\nexpect MenuCanvas/Nowhere shown\n", 2, "line 2: no object at MenuCanvas/Nowhere",
         "an unknown path"},
        {"wait 2\njump MenuCanvas\n", 2, "line 2: unknown command jump",
         "a bad script, before anything runs"},
        {"wait 2\nclick MenuCanvas/ExitScreen/YesButton\nexpect MenuCanvas/MainMenuScreen shown\n", 0,
         "line 2: click MenuCanvas/ExitScreen/YesButton not performed: hidden",
         "a hidden button is reported, not clicked: the game does not quit"},
        {"wait 2\nclick MenuCanvas/MainMenuScreen/ExitButton\nexpect MenuCanvas/ExitScreen shown\n", 0,
         "ok MenuCanvas/ExitScreen shown", "a click through the pointer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The folder also holds the profile, so each case starts from a fresh one.
        kex::test::TempDir home("kexcity-ui");
        const UiRun run = runUi(home, c.script);
        EXPECT_EQ(run.exitCode, c.code) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
}

TEST(UiScriptTest, ReadsCommandsAndRejectsBadLines) {
    const kex::script::Parsed good =
        kex::script::parse("# a comment\n\nwait 0.5\nclick A/B\nexpect A/B text \"say \\\"hi\\\" "
                           "now\"\nexpect A not-interactable\ndump\n");
    // The checks below index into the list, so the test stops here when the script was not read as
    // expected.
    ASSERT_TRUE(good.error.empty()) << good.error;
    ASSERT_EQ(good.commands.size(), 5u);
    EXPECT_EQ(good.commands[0].line, 3);
    EXPECT_DOUBLE_EQ(good.commands[0].seconds, 0.5);
    // In the script the inner quotes are written with a backslash; the parser removes it and keeps
    // the quotes.
    EXPECT_EQ(good.commands[2].text, "say \"hi\" now");
    EXPECT_EQ(good.commands[3].expectation, kex::script::Expectation::NotInteractable);
    struct Case {
        const char* line;
        const char* error;
    };
    // "wait 1e9" is a proper number, so its refusal shows that waits have an upper limit. "Wait 1"
    // shows that verbs must be in lower case, unlike the key names tested further down.
    const Case bad[] = {
        {"wait", "line 1: wait takes seconds"},
        {"wait -1", "line 1: wait takes seconds"},
        {"wait 1e9", "line 1: wait takes seconds"},
        {"wait 2s", "line 1: wait takes seconds"},
        {"click", "line 1: click takes one path"},
        {"click A B", "line 1: click takes one path"},
        {"expect A", "line 1: expect takes a path and a state"},
        {"expect A visible", "line 1: unknown state visible"},
        {"expect A text hello", "line 1: expect PATH text takes one quoted text"},
        {"expect A text \"open", "line 1: unterminated quote"},
        {"dump now", "line 1: dump takes nothing"},
        {"Wait 1", "line 1: unknown command Wait"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.line);
        const kex::script::Parsed p = kex::script::parse(c.line);
        // Searching backwards from position 0 gives 0 only when the error starts with the expected
        // text, so the table can leave out the rest of a long message. An accepted line fails too,
        // as its error is empty.
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
    }
}

} // namespace

namespace {

using kex::script::Command;
using kex::script::Compare;
using kex::script::Expectation;
using kex::script::Verb;

// Parses a line that must hold exactly one command and returns it. It uses EXPECT checks because
// the ASSERT ones return without a value and do not compile in a function that has a result. After
// a failed parse it returns a default command, since calling front() on an empty list is
// undefined.
kex::script::Command only(const std::string& line) {
    const kex::script::Parsed p = kex::script::parse(line);
    EXPECT_TRUE(p.error.empty()) << line << ": " << p.error;
    EXPECT_EQ(p.commands.size(), 1u) << line;
    return p.commands.empty() ? Command{} : p.commands.front();
}

TEST(UiScriptTest, ReadsTheMissionVerbsAndConditions) {
    // The time limit at the end is split off from the condition, so the quoted text stays "1/5"
    // and 2.5 goes to its own field.
    Command c = only("until text A/B \"1/5\" within 2.5");
    EXPECT_EQ(c.verb, Verb::Until);
    EXPECT_EQ(c.expectation, Expectation::Text);
    EXPECT_EQ(c.path, "A/B");
    EXPECT_EQ(c.text, "1/5");
    EXPECT_DOUBLE_EQ(c.within, 2.5);
    // Without a limit in the script the parser fills in the shared default, so a wait for a
    // condition always has an end.
    EXPECT_DOUBLE_EQ(only("until completed").within, kex::script::kDefaultWithin);
    c = only("expect cash >= -20");
    // A minus sign in front of the number is part of the value here and not an error; cash may be
    // compared with less than nothing.
    EXPECT_EQ(c.expectation, Expectation::Cash);
    EXPECT_EQ(c.compare, Compare::GreaterOrEqual);
    EXPECT_DOUBLE_EQ(c.number, -20.0);
    c = only("expect height Player < -10");
    EXPECT_EQ(c.expectation, Expectation::Height);
    EXPECT_EQ(c.path, "Player");
    EXPECT_DOUBLE_EQ(c.number, -10.0);
    // Expectations have two word orders: the condition first, as the missions write it, or the
    // path first, as the menus do. Both must go on working, since existing scripts use them.
    EXPECT_EQ(only("expect shown A/B").expectation, Expectation::Shown) << "the condition form of expect";
    EXPECT_EQ(only("expect A/B shown").path, "A/B") << "the menu tool's form still reads";
    EXPECT_EQ(only("expect logged \"Check Points Done\"").text, "Check Points Done");
    EXPECT_EQ(only("expect on-foot").expectation, Expectation::OnFoot);
    EXPECT_EQ(only("until driving within 3").expectation, Expectation::Driving);
    c = only("walk-to Missions/Mission1/* 2.5 within 30");
    EXPECT_EQ(c.verb, Verb::WalkTo);
    // The star stays in the path as written; the parser does not look anything up.
    EXPECT_EQ(c.path, "Missions/Mission1/*");
    EXPECT_DOUBLE_EQ(c.radius, 2.5);
    EXPECT_DOUBLE_EQ(c.within, 30.0);
    // With no distance given, walking must come within 1 and driving within 4. "within 9" sets the
    // time and must not be taken for the distance, which is why the drive is read twice.
    EXPECT_DOUBLE_EQ(only("walk-to A").radius, 1.0);
    EXPECT_DOUBLE_EQ(only("drive-to A within 9").radius, 4.0);
    EXPECT_DOUBLE_EQ(only("drive-to A within 9").within, 9.0);
    c = only("press LeftShift 0.5");
    EXPECT_EQ(c.key, engine::KeyCode::LeftShift);
    EXPECT_DOUBLE_EQ(c.seconds, 0.5);
    c = only("key space down");
    EXPECT_EQ(c.key, engine::KeyCode::Space) << "key names read in any case";
    EXPECT_TRUE(c.down);
    // Quotes keep a name with a space together as one argument; without them "X" would be read as
    // the value.
    c = only("axis \"Mouse X\" -0.25");
    EXPECT_EQ(c.name, "Mouse X");
    EXPECT_DOUBLE_EQ(c.number, -0.25);
    c = only("drag Canvas/Stick 40 -30 0.5");
    EXPECT_DOUBLE_EQ(c.dx, 40.0);
    EXPECT_DOUBLE_EQ(c.dy, -30.0);
    // The seconds after a click are optional: the first script in this group of tests uses a click
    // without them.
    EXPECT_DOUBLE_EQ(only("click A/B 2").seconds, 2.0);
    EXPECT_DOUBLE_EQ(only("fire 1.5").seconds, 1.5);
    EXPECT_EQ(only("attack").verb, Verb::Attack);
    EXPECT_EQ(only("aim Enemies/Boss").path, "Enemies/Boss");
    // Turns the parsed condition back into script text without its verb, and writes 2.5 without
    // trailing zeros. Failure messages can then show the condition as the author typed it.
    EXPECT_EQ(kex::script::conditionText(only("until height A >= 2.5")), "height A >= 2.5");
    c = only("until visible Canvas/Heli/Climb within 1");
    EXPECT_EQ(c.expectation, Expectation::Visible);
    EXPECT_EQ(c.path, "Canvas/Heli/Climb");
    c = only("until speed < 0.5");
    EXPECT_EQ(c.expectation, Expectation::Speed);
    EXPECT_EQ(c.compare, Compare::Less);
    EXPECT_DOUBLE_EQ(c.number, 0.5);
    EXPECT_EQ(kex::script::conditionText(c), "speed < 0.5");
    EXPECT_EQ(kex::script::conditionText(only("expect visible A/B")), "visible A/B");
}

TEST(UiScriptTest, RejectsBadMissionLinesNamingTheLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    // "until shown A within" has no number after its last word, so that word counts as one more
    // argument and the error comes from shown. With -1 after it the limit is recognised and
    // refused as a time. A speed below 0 is refused, although cash may be compared with a negative
    // number.
    const Case bad[] = {
        {"wait 1\nuntil", "line 2: a condition is missing"},
        {"until seen A", "line 1: unknown condition seen"},
        {"until shown A within", "line 1: shown takes one path"},
        {"until shown A within -1", "line 1: within takes seconds"},
        {"until completed now", "line 1: completed takes nothing"},
        {"expect cash = 5", "line 1: cash takes an operator"},
        {"expect cash >= lots", "line 1: cash takes an operator"},
        {"expect near A -1", "line 1: near takes a path and a distance"},
        {"expect height A 5", "line 1: height takes a path, an operator"},
        {"expect speed > -1", "line 1: speed takes an operator (< <= == != >= >) and a speed"},
        {"expect speed 3", "line 1: speed takes an operator"},
        {"expect speed A > 3", "line 1: speed takes an operator"},
        {"expect visible", "line 1: visible takes one path"},
        {"expect visible A B", "line 1: visible takes one path"},
        {"expect logged Done", "line 1: logged takes one quoted text"},
        {"expect text A Done", "line 1: text takes a path and one quoted text"},
        {"press Hyperspace", "line 1: unknown key Hyperspace"},
        {"press", "line 1: press takes a key"},
        {"key Space sideways", "line 1: key takes a key and down or up"},
        {"axis Horizontal 2", "line 1: axis takes a name and a value, -1 to 1"},
        {"axis Horizontal nan", "line 1: axis takes a name and a value, -1 to 1"},
        {"drag A 1 2", "line 1: drag takes a path"},
        {"walk-to", "line 1: walk-to takes a path"},
        {"walk-to A near 2", "line 1: walk-to takes a path"},
        {"drive-to A 4 within", "line 1: drive-to takes a path"},
        {"aim", "line 1: aim takes one path"},
        {"fire forever", "line 1: fire takes, optionally, the seconds"},
        {"attack now", "line 1: attack takes nothing"},
        {"click A/B -1", "line 1: click takes one path"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.script);
        const kex::script::Parsed p = kex::script::parse(c.script);
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
    }
}

} // namespace
