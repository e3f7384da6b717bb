#include "game/base/profile_store.hpp"
#include "game/headless_game.hpp"
#include "platform/log.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kex {
namespace {

std::string run(const HeadlessOptions& options) {
    std::ostringstream out;
    EXPECT_EQ(runHeadlessGame(options, out), 0);
    // The main job hands the console back when it ends; the tests keep it quiet.
    engine::Log::setConsoleEnabled(false);
    return out.str();
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(HeadlessGameTest, RunsTheChainFromBootThroughTheMenuIntoAMission) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    HeadlessOptions options;
    options.seconds = 3.0f;
    options.mode = 0;
    options.level = 4;
    const std::string out = run(options);
    EXPECT_TRUE(has(out, "scene: Boot\n")) << out;
    EXPECT_TRUE(has(out, " 90 %\n")) << "the boot screen's progress, up to ready\n" << out;
    EXPECT_TRUE(has(out, "scene: MainMenu at ")) << out;
    EXPECT_TRUE(has(out, "pressed the gameplay button")) << out;
    EXPECT_TRUE(has(out, "scene: Gameplay at ")) << out;
    EXPECT_TRUE(has(out, "mode 0, mission 4, player at (159.5, 0.15, -402.2)"))
        << "the player stands at mission 4's spawn point in the city\n"
        << out;
    const auto before = out.find("profile before:");
    const auto after = out.find("profile after:");
    ASSERT_NE(before, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    EXPECT_TRUE(has(out.substr(before, after - before), "kex_cash = (absent)")) << out;
    const std::string tail = out.substr(after);
    EXPECT_TRUE(has(tail, "kex_cash = 300")) << "the first-run cash\n" << out;
    EXPECT_TRUE(has(tail, "kex_modeSlctd = 0")) << out;
    EXPECT_TRUE(has(tail, "kex_levelSlctd = 4")) << out;
    EXPECT_TRUE(has(tail, "log:\n")) << out;
}

TEST(HeadlessGameTest, FreeModeKeepsThePlayerWhereTheSceneHasHim) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    HeadlessOptions options;
    options.seconds = 2.5f;
    options.mode = 1;
    const std::string out = run(options);
    EXPECT_TRUE(has(out, "  mode 1, player at (0, 0, 0)\n")) << out;
    EXPECT_FALSE(has(out, "mission ")) << out;
}

} // namespace
} // namespace kex
