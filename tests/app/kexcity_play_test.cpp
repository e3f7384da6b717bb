/*
 * Runs the real executable on mission scripts and judges it from outside, by its exit code, its
 * printed text and the files it leaves. Each test writes or picks a script, hands it to the
 * program through a shell command line, and keeps its files in a temporary folder. The checks tell
 * a script that ran to its end from one that failed on the way and one that was refused before the
 * mission began. One test also plays a whole mission twice to show that a script gives a
 * repeatable result.
 */
#include "support/run_app.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using kex::test::AppRun;

std::string scriptFile(const kex::test::TempDir& home, const std::string& script) {
    const std::string file = (home.path() / "run.play").string();
    // The stream is a temporary that closes at the end of this statement, so the whole script is
    // on disk before the program is started with its path.
    std::ofstream(file) << script;
    return file;
}

/// Runs `kexcity play` on mission 1 with a script written to a throwaway folder.
AppRun runPlay(const kex::test::TempDir& home, const std::string& script, const std::string& extra = "") {
    // The script path is quoted for the shell while the extra text is not, so that it can hold an
    // option and its value. It comes last: with "--mission 9" the command line carries both
    // mission 1 and mission 9, and the later one has to be refused.
    return kex::test::runApp("", "play --mission 1 --script '" + scriptFile(home, script) + "' " + extra);
}

std::string missionScript(const char* name) {
    return std::string(KEX_CONTENT_DIR) + "/missions/scripts/" + name;
}

/// Into mission 1's point, with its offer up.
constexpr const char* kToTheOffer = "until shown GameplayCanvas within 5\n"
                                    "walk-to Missions/Mission1 within 60\n"
                                    "until shown GameplayCanvas/MissionHandlerPanel within 2\n";

TEST(KexcityPlayTest, ExitCodesTellEndedFailedAndBad) {
    struct Case {
        std::string script;
        std::string extra;
        int code;
        const char* says;
        const char* why;
    };
    const Case cases[] = {
        {"wait 1\njump around\n", "", 2, "line 2: unknown command jump", "an unknown command names its line"},
        {"wait 1\nuntil shown\n", "", 2, "line 2: shown takes one path", "a condition that does not parse"},
        {"wait 1\n", "--mission 9", 2, "--mission takes a mission number", "a mission that does not exist"},
        {"wait 1\n", "--fps 0", 2, "--fps takes frames per second", "a frame rate of nothing"},
        {"dump\n", "", 2, "line 1: dump is for kexcity ui", "the menu tool's own verb"},
        {std::string(kToTheOffer) + "click GameplayCanvas/MissionHandlerPanel/AcceptButton\nexpect hidden "
                                    "GameplayCanvas/MissionHandlerPanel\n",
         "", 0, "line 5: expect hidden GameplayCanvas/MissionHandlerPanel", "the offer taken by a click"},
        {std::string(kToTheOffer) + "click GameplayCanvas/MissionHandlerPanel/MessageBox/ObjectiveTxt\n", "",
         1, "the pointer lands on MissionHandlerPanel, not on", "a click that another element takes"},
        {"wait 1\nclick GameplayCanvas/Nowhere\n", "", 1,
         "line 2: click GameplayCanvas/Nowhere: "
         "GameplayCanvas/Nowhere names nothing",
         "a path naming nothing"},
        {"wait 1\nuntil completed within 1.5\n", "", 1,
         "not met within 1.50 s; found neither completed nor failed", "a condition not met in time"},
        {"expect cash > 1000\n", "", 1, "line 1: expect cash > 1000: found cash 300",
         "a condition that does not hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new folder for each case, so no file of an earlier run is there for the next one.
        kex::test::TempDir home("kexcity-play");
        const AppRun run = runPlay(home, c.script, c.extra);
        EXPECT_EQ(run.exitCode, c.code) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        // A failure in mid-run must also say where the player stood and what was logged last,
        // since the script's author has no picture to look at.
        if (c.code == 1) {
            EXPECT_NE(run.out.find("player at ("), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("last log lines:"), std::string::npos) << run.out;
        }
        if (c.code == 2) {
            EXPECT_EQ(run.out.find("mission 1:"), std::string::npos) << "nothing ran:\n" << run.out;
        }
    }
}

TEST(KexcityPlayTest, AFailureTheScriptDoesNotWaitForFailsTheLineItCameIn) {
    // The fall script's way to the edge, then a plain wait where the fall happens.
    std::ifstream in(missionScript("fall.play"));
    std::stringstream fall;
    fall << in.rdbuf();
    std::string script = fall.str();
    const std::size_t until = script.find("until failed");
    // Also stops the test when the script file could not be opened: the text is then empty and the
    // search finds nothing. Going on would build a script without the walk to the edge.
    ASSERT_NE(until, std::string::npos);
    // Everything before the wait for the failure is kept, and a wait that does not expect one
    // takes its place. The 60 seconds are an upper limit, as the failure has to end the line while
    // it is still waiting.
    script = script.substr(0, until) + "wait 60\n";
    kex::test::TempDir home("kexcity-play");
    const AppRun run = runPlay(home, script);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("wait 60: the mission failed (\"Swim with the fishes...\") while the line did not "
                           "wait for it"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("mission 1: failed"), std::string::npos) << run.out;
}

TEST(KexcityPlayTest, AScriptRunTwicePrintsTheSameAndLeavesTheSameProfile) {
    kex::test::TempDir home("kexcity-play");
    std::string printed[2];
    std::string profile[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets a profile of its own, since the first run's unlocks and cash would
        // otherwise be the second run's starting point.
        const std::string db = (home.path() / ("profile" + std::to_string(i) + ".db")).string();
        const std::string trace = (home.path() / ("trace" + std::to_string(i) + ".csv")).string();
        const AppRun run =
            kex::test::runApp("", "play --mission 1 --script '" + missionScript("mission-1.play") +
                                      "' --profile '" + db + "' --trace '" + trace + "'");
        ASSERT_EQ(run.exitCode, 0) << run.out;
        printed[i] = run.out;
        // The profile is compared as the program lists it, not byte by byte, so the layout of the
        // database file does not matter.
        const AppRun list = kex::test::runApp("", "profile list --profile '" + db + "'");
        ASSERT_EQ(list.exitCode, 0) << list.out;
        profile[i] = list.out;
        std::ifstream csv(trace);
        std::string header;
        // Only the heading line of the trace is checked; it fixes the names and order of the
        // columns for whoever reads the file.
        std::getline(csv, header);
        EXPECT_EQ(header, "time,x,y,z,vehicle,status,speed,cash,line");
    }
    // The file names of the two runs differ by a digit, so the outputs can only match if no path
    // is printed. The same goes for times of day or anything else that changes between runs.
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_EQ(profile[0], profile[1]);
    EXPECT_NE(printed[0].find("mission 1: completed"), std::string::npos) << printed[0];
    EXPECT_NE(printed[0].find("game cash 0 -> 960, store cash 0 -> 0"), std::string::npos) << printed[0];
    EXPECT_NE(printed[0].find("unlocked: kex_m1 kex_m2 kex_m3"), std::string::npos) << printed[0];
    // The listing separates name, type and value by tabs, so this also shows that the unlock was
    // stored as a whole number and not as text.
    EXPECT_NE(profile[0].find("kex_m3\tint\t1"), std::string::npos) << profile[0];
}

TEST(KexcityPlayTest, TheMenuToolRefusesTheMissionVerbs) {
    kex::test::TempDir home("kexcity-play");
    const std::string file = (home.path() / "menu.ui").string();
    std::ofstream(file) << "wait 1\npress Space\n";
    const AppRun run =
        kex::test::runApp("", "ui '" + file + "' --profile '" + (home.path() / "profile.db").string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find("line 2: press is for kexcity play, not the menus"), std::string::npos) << run.out;
}

} // namespace
