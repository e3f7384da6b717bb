#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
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
