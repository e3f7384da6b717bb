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
    ASSERT_TRUE(good.error.empty()) << good.error;
    ASSERT_EQ(good.commands.size(), 5u);
    EXPECT_EQ(good.commands[0].line, 3);
    EXPECT_DOUBLE_EQ(good.commands[0].seconds, 0.5);
    EXPECT_EQ(good.commands[2].text, "say \"hi\" now");
    EXPECT_EQ(good.commands[3].expectation, kex::script::Expectation::NotInteractable);
    struct Case {
        const char* line;
        const char* error;
    };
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
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
    }
}

} // namespace
