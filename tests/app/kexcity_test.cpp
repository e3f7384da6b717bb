/*
 * Starts the game executable as a user would and checks its command line: options, exit codes,
 * printed reports and the profile it stores. Calls made with one temporary folder share a saved
 * profile, which lets a test set a value in one process and read it in another. Two small readers
 * pull the mission and the seed out of the printed text so that separate runs can be compared. Bad
 * input is expected to end with exit code 2 and a short message.
 */
#include "support/run_app.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

namespace {

using ToolRun = kex::test::AppRun;

/// Runs the game executable with its data folder in a throwaway place.
ToolRun runKexcity(const kex::test::TempDir& home, const std::string& args) {
    // The variable is set in front of the command, for that process alone. It names the base
    // folder for user data, so the tests do not touch the profile of whoever runs them.
    return kex::test::runApp("XDG_DATA_HOME='" + home.path().string() + "'", args);
}

TEST(KexcityTest, MainJobRunsHeadlessAndQuitsCleanly) {
    kex::test::TempDir home("kexcity-app");
    const ToolRun run = runKexcity(home, "--seconds 2");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("scene: "), std::string::npos) << run.out;
    // Two seconds give 120 frames, that is 60 a second, so the count shows that the whole time was
    // played.
    EXPECT_NE(run.out.find("120 frames"), std::string::npos) << run.out;
}

/// The mission the run played, as its report line "mode 0, mission N, ..." gives it; -1 when none.
int missionPlayed(const std::string& out) {
    const std::string marker = "mode 0, mission ";
    const auto at = out.find(marker);
    // The number is read up to the first character that is not a digit, so "mode 0, mission 3,
    // ..." gives 3. The marker includes the mode, so a run in mode 1 gives -1.
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + marker.size()));
}

/// The seed the run printed; empty when none.
std::string seedPrinted(const std::string& out) {
    const std::string marker = "random seed: ";
    // The value runs from the end of the marker to the line's end. For "random seed: 77" at the
    // very start, the marker is 13 characters long and the line break is at 15, so 15 - 0 - 13
    // leaves the two characters "77". Without a line break the length is huge and substr cuts it
    // at the end of the text.
    const auto at = out.find(marker);
    return at == std::string::npos ? std::string()
                                   : out.substr(at + marker.size(), out.find('\n', at) - at - marker.size());
}

// A stored level past the ninth, which plays a random mission, is not one the level screen continues
// with; the game tests build the gameplay scene with it on fresh launches. Here: each launch is seeded
// afresh and says with what, and a given seed repeats the run.
TEST(KexcityTest, FreshLaunchesAreSeededAfreshAndASeedRepeatsTheRun) {
    kex::test::TempDir home("kexcity-app");
    // A set keeps equal seeds once, so three entries after three launches mean that no two were
    // the same.
    std::set<std::string> seeds;
    for (int launch = 0; launch < 3; ++launch) {
        const ToolRun run = runKexcity(home, "--seconds 2.5 --mode 0 --level 0");
        ASSERT_EQ(run.exitCode, 0) << run.out;
        ASSERT_FALSE(seedPrinted(run.out).empty()) << run.out;
        seeds.insert(seedPrinted(run.out));
    }
    EXPECT_EQ(seeds.size(), 3u) << "two launches shared a seed";

    const ToolRun first = runKexcity(home, "--seconds 2.5 --mode 0 --level 0 --seed 77");
    const ToolRun again = runKexcity(home, "--seconds 2.5 --mode 0 --level 0 --seed 77");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_EQ(seedPrinted(first.out), "77") << first.out;
    // Needed before the comparison: two runs that both printed no mission would give -1 twice and
    // count as equal.
    ASSERT_GE(missionPlayed(first.out), 0) << first.out;
    EXPECT_EQ(missionPlayed(first.out), missionPlayed(again.out)) << "the same seed plays the same mission";
}

TEST(KexcityTest, ModeAndLevelAreChosenOnTheMenuScreens) {
    kex::test::TempDir home("kexcity-app");
    const ToolRun free = runKexcity(home, "--headless --seconds 3 --mode 1");
    EXPECT_EQ(free.exitCode, 0) << free.out;
    // The printed click shows that the option goes through the menu's own button and does not jump
    // straight into the mode.
    EXPECT_NE(free.out.find("click MenuCanvas/ModeScreen/Mode1Button\n"), std::string::npos) << free.out;
    EXPECT_NE(free.out.find("scene: Gameplay at "), std::string::npos) << free.out;
    EXPECT_NE(free.out.find("  mode 1, player at "), std::string::npos) << free.out;
    EXPECT_NE(free.out.find("kex_modeSlctd = 1\n"), std::string::npos) << free.out;

    // Same folder as the run above, but no mission has been finished in it. Levels count from 0
    // and the missions in the message from 1, so level 3 is reported as Mission 4.
    const ToolRun locked = runKexcity(home, "--headless --seconds 3 --mode 0 --level 3");
    EXPECT_EQ(locked.exitCode, 2) << locked.out;
    EXPECT_EQ(locked.out, "kexcity: level 3 is locked on the level screen (Mission 4: unlocked by finishing "
                          "mission 3)\n");
    // Read by a new process from the stored profile: the refused run must not have saved level 3
    // as the choice.
    EXPECT_EQ(runKexcity(home, "profile get kex_levelSlctd").out, "0\n") << "the selection is left alone";
}

TEST(KexcityTest, BadArgumentsExitWithTwo) {
    kex::test::TempDir home("kexcity-app");
    struct Case {
        const char* args;
        const char* why;
        const char* says;
    };
    // Several values are ones a loose reader would let through: "1x" and "12x" begin with a valid
    // number, and "nan" is not less than 0, so a plain test for negative time would miss it.
    const Case cases[] = {
        {"--seconds", "a missing value", "kexcity: --seconds needs a value\n"},
        {"--mode", "a missing mode", "kexcity: --mode needs a value\n"},
        {"--seconds 1 --profile", "a missing path", "kexcity: --profile needs a value\n"},
        {"--seconds lots", "not a number", "--seconds takes"},
        {"--seconds -1", "negative time", "--seconds takes"},
        {"--seconds nan", "not a number", "--seconds takes"},
        {"--mode 3", "a mode the game does not have", "--mode takes 0"},
        {"--mode -1", "a negative mode", "--mode takes 0"},
        {"--level 9", "past the last mission", "--level takes a mission number from 0 to 8"},
        {"--level 1x", "trailing text", "--level takes"},
        {"--frobnicate", "an unknown option", "unknown argument '--frobnicate'"},
        {"--seed", "a seed without its value", "kexcity: --seed needs a value\n"},
        {"--seed -1", "a negative seed", "--seed takes a whole number"},
        {"--seed 12x", "a seed that is not a whole number", "--seed takes a whole number"},
        {"profile frobnicate", "an unknown profile command", ""},
        {"flight frobnicate", "an unknown flight tool", "unknown tool"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runKexcity(home, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.why << "\n" << run.out;
        // An empty text is found in any output, so for the unknown profile command only the exit
        // code counts.
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.why << "\n" << run.out;
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the arguments begin with "profile". That command may print more than one line; the other
        // cases must print exactly one. "--seconds 1 --profile" begins with something else and is
        // still held to one line.
        if (std::string_view(c.args).rfind("profile", 0) != 0) {
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << c.why << "\n" << run.out;
        }
    }
}

TEST(KexcityTest, HelpExitsZeroForTheGameAndEachTool) {
    kex::test::TempDir home("kexcity-app");
    for (const char* args : {"--help", "flight --help", "flight fly --help", "flight assemble --help"}) {
        const ToolRun run = runKexcity(home, args);
        EXPECT_EQ(run.exitCode, 0) << args << "\n" << run.out;
        EXPECT_NE(run.out.find("usage: kexcity"), std::string::npos) << args << "\n" << run.out;
    }
}

TEST(KexcityTest, AProfileGivenOnTheCommandLineLeavesTheSavedOneAlone) {
    kex::test::TempDir home("kexcity-app");
    // Gives the saved profile a choice other than the one played below, so that a write to the
    // wrong file would show.
    ASSERT_EQ(runKexcity(home, "profile set kex_levelSlctd 1 --int").exitCode, 0);
    const std::string other = (home / "trial.db").string();
    // Level 4 opens once mission 4 is done.
    ASSERT_EQ(runKexcity(home, "profile set kex_m5 1 --int --profile '" + other + "'").exitCode, 0);
    const ToolRun run =
        runKexcity(home, "--headless --seconds 3 --mode 0 --level 4 --profile '" + other + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("profile file: " + other), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("mission 4"), std::string::npos) << "says which mission it played\n" << run.out;
    // The saved profile keeps the 1 set at the start, while the profile named on the command line
    // has taken the 4 that was played.
    EXPECT_EQ(runKexcity(home, "profile get kex_levelSlctd").out, "1\n");
    EXPECT_EQ(runKexcity(home, "profile get kex_levelSlctd --profile '" + other + "'").out, "4\n");
}

TEST(KexcityTest, ProfileToolUsesTheDataFolder) {
    kex::test::TempDir home("kexcity-app");
    EXPECT_EQ(runKexcity(home, "profile set TotalCash 42 --int").exitCode, 0);
    // Setting and getting are separate processes, so the value has to pass through the data
    // folder.
    const ToolRun get = runKexcity(home, "profile get TotalCash");
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, "42\n");
    // A name that is not stored gives 1, which scripts can tell from the 2 for bad arguments.
    EXPECT_EQ(runKexcity(home, "profile get Missing").exitCode, 1);
}

TEST(KexcityTest, AModelNestedTooDeeplyIsOneErrorLineNotACrash) {
    kex::test::TempDir home("kexcity-app");
    const std::string deep = (home / "deep.gltf").string();
    {
        // The inner block closes the stream, so the file is complete before a tool opens it.
        std::ofstream out(deep);
        // Builds one node whose extra data is an array nested 14500 deep. The brackets balance and
        // the text is valid JSON, so depth is the only thing to refuse, and it is far past the
        // limit of 256 named in the message.
        out << R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "n", "extras": )"
            << std::string(14500, '[') << std::string(14500, ']') << "}]}";
    }
    // Both tools load the model, so both must stop with the same short message.
    for (const std::string& args :
         {"flight assemble '" + deep + "'", "flight fly '" + deep + "' --seconds 1"}) {
        const ToolRun run = runKexcity(home, args);
        EXPECT_EQ(run.exitCode, 2) << args << "\n" << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_NE(run.out.find("deeper than 256"), std::string::npos) << run.out;
    }
}

} // namespace
