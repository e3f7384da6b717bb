#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int exitCode{-1};
    std::string out;
};

/// Runs the game executable with its data folder in a throwaway place.
ToolRun runKexcity(const kex::test::TempDir& home, const std::string& args) {
    const std::string command =
        "XDG_DATA_HOME='" + home.path().string() + "' '" + KEX_APP_PATH + "' " + args + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(KexcityTest, MainJobRunsHeadlessAndQuitsCleanly) {
    kex::test::TempDir home("kexcity-app");
    const ToolRun run = runKexcity(home, "--seconds 2");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("scene: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("120 frames"), std::string::npos) << run.out;
}

/// The mission the run played, as its report line "mode 0, mission N, ..." gives it; -1 when none.
int missionPlayed(const std::string& out) {
    const std::string marker = "mode 0, mission ";
    const auto at = out.find(marker);
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + marker.size()));
}

TEST(KexcityTest, FreshLaunchesPickTheirRandomMissionAfreshAndASeedRepeatsIt) {
    kex::test::TempDir home("kexcity-app");
    // A level past the ninth plays a random mission. Six launches all landing on one of nine missions by
    // chance happens once in about 59,000 runs.
    std::set<int> played;
    for (int launch = 0; launch < 6; ++launch) {
        const ToolRun run = runKexcity(home, "--seconds 2.5 --mode 0 --level 12");
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const int mission = missionPlayed(run.out);
        ASSERT_GE(mission, 0) << run.out;
        played.insert(mission);
    }
    EXPECT_GT(played.size(), 1u) << "every launch played the same mission";

    const ToolRun first = runKexcity(home, "--seconds 2.5 --mode 0 --level 12 --seed 77");
    const ToolRun again = runKexcity(home, "--seconds 2.5 --mode 0 --level 12 --seed 77");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_NE(first.out.find("random seed: 77\n"), std::string::npos) << first.out;
    EXPECT_EQ(missionPlayed(first.out), missionPlayed(again.out)) << "the same seed plays the same mission";
}

TEST(KexcityTest, BadArgumentsExitWithTwo) {
    kex::test::TempDir home("kexcity-app");
    struct Case {
        const char* args;
        const char* why;
    };
    const Case cases[] = {
        {"--seconds", "a missing value"},
        {"--seconds lots", "not a number"},
        {"--seconds -1", "negative time"},
        {"--frobnicate", "an unknown option"},
        {"--seed", "a seed without its value"},
        {"--seed -1", "a negative seed"},
        {"--seed 12x", "a seed that is not a whole number"},
        {"profile frobnicate", "an unknown profile command"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runKexcity(home, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.why << "\n" << run.out;
    }
}

TEST(KexcityTest, ProfileToolUsesTheDataFolder) {
    kex::test::TempDir home("kexcity-app");
    EXPECT_EQ(runKexcity(home, "profile set TotalCash 42 --int").exitCode, 0);
    const ToolRun get = runKexcity(home, "profile get TotalCash");
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, "42\n");
    EXPECT_EQ(runKexcity(home, "profile get Missing").exitCode, 1);
}

} // namespace
