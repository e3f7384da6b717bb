/*
 * Runs the whole game without a window through runHeadlessGame and checks the text report and exit
 * code it gives back. Each test clears the stored profile, writes the settings it needs, fills
 * HeadlessOptions and searches the report for scenes, clicks, ads and profile values. The profile
 * is shared by the tests of the process, so clearing must come first and the settings after it.
 * The last test skips the report and builds its own runtime for each launch, to look at how the
 * random mission is drawn.
 */
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_random.hpp"
#include "game/game_scenes.hpp"
#include "game/headless_game.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace kex {
namespace {

// What one run leaves behind: its exit code and everything it wrote to the stream.
struct GameRun {
    int code{0};
    std::string out;
};

// Does not judge the exit code, so it also serves runs that are meant to be refused; run() is the
// variant that expects 0.
GameRun runCode(const HeadlessOptions& options) {
    std::ostringstream out;
    const int code = runHeadlessGame(options, out);
    // The main job hands the console back when it ends; the tests keep it quiet.
    engine::Log::setConsoleEnabled(false);
    return {code, out.str()};
}

// EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
// value. The text is returned even after a failure, so the caller's checks still run and add
// detail.
std::string run(const HeadlessOptions& options) {
    const GameRun r = runCode(options);
    EXPECT_EQ(r.code, 0) << r.out;
    return r.out;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(HeadlessGameTest, RunsTheChainFromBootThroughTheMenuIntoAMission) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    // Finishing mission 4 opens level 4 ("m5").
    GameConfiguration::SetIntegerGameKeyValue("m5", 1);
    HeadlessOptions options;
    options.seconds = 3.0f;
    // Levels count from 0 while the buttons count from 1, so level 4 is chosen with the button
    // Level5.
    options.mode = 0;
    options.level = 4;
    const std::string out = run(options);
    EXPECT_TRUE(has(out, "scene: Boot\n")) << out;
    EXPECT_TRUE(has(out, " 90 %\n")) << "the boot screen's progress, up to ready\n" << out;
    EXPECT_TRUE(has(out, "scene: MainMenu at ")) << out;
    // The literals join into one string, so the five clicks must follow each other directly: a
    // missing, extra or swapped click fails the check.
    EXPECT_TRUE(has(out, "click MenuCanvas/MainMenuScreen/PlayButton\n"
                         "click MenuCanvas/CharSelectScreen/NextButton\n"
                         "click MenuCanvas/ModeScreen/Mode0Button\n"
                         "click MenuCanvas/LevelScreen/Levels/Level5\n"
                         "click MenuCanvas/LevelScreen/ContinueButton\n"))
        << "every screen of the way, in order\n"
        << out;
    EXPECT_FALSE(has(out, "covers it")) << out;
    EXPECT_TRUE(has(out, "scene: Gameplay at ")) << out;
    EXPECT_TRUE(has(out, "mode 0, mission 4, player at (159.5, 0.15, -402.2)"))
        << "the player stands at mission 4's spawn point in the city\n"
        << out;
    // The report prints the profile twice. It is cut at the two headings because kex_cash appears
    // in both parts, absent before the run and 300 after it, and a search of the whole text could
    // not tell which part matched.
    const auto before = out.find("profile before:");
    const auto after = out.find("profile after:");
    ASSERT_NE(before, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    EXPECT_TRUE(has(out.substr(before, after - before), "kex_cash = (absent)")) << out;
    const std::string tail = out.substr(after);
    EXPECT_TRUE(has(tail, "kex_cash = 300")) << "the first-run cash\n" << out;
    EXPECT_TRUE(has(tail, "kex_modeSlctd = 0")) << "written by the mode screen\n" << out;
    EXPECT_TRUE(has(tail, "kex_levelSlctd = 4")) << "written by the level screen\n" << out;
    EXPECT_TRUE(has(tail, "log:\n")) << out;
}

TEST(HeadlessGameTest, TheRunSaysWhatItsAdsDidAndNeverShowsTheKey) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    HeadlessOptions options;
    // Long enough for the interstitial to be closed as well as shown; the checks below need both.
    options.seconds = 10.0f;
    const std::string out = run(options);
    const auto ads = out.find("\nads:\n");
    ASSERT_NE(ads, std::string::npos) << out;
    // Ends where the second profile listing starts, so text from there cannot satisfy the ad
    // checks.
    const std::string section = out.substr(ads, out.find("profile after:") - ads);
    EXPECT_TRUE(has(section, "  network: simulated, test key\n")) << section;
    const auto screen = section.find("  put on screen: ");
    ASSERT_NE(screen, std::string::npos) << section;
    // Cut at the line's end. Otherwise the word "interstitial" would also be found in the later
    // line that counts interstitials, and the check would pass with nothing on screen.
    const std::string onScreen = section.substr(screen, section.find('\n', screen) - screen);
    EXPECT_TRUE(has(onScreen, "interstitial") && has(onScreen, "banner top")) << onScreen;
    EXPECT_TRUE(has(section, "  placements heard: OnLoading (1 heard, 1 shown)\n"))
        << "the level screen's loading bar fires it once, with an interstitial loaded at boot\n"
        << section;
    EXPECT_TRUE(has(section, "  interstitials: 1 shown, 1 closed\n")) << "it closes on real time\n"
                                                                      << section;
    EXPECT_TRUE(has(section, "  banner: showing, last asked at the top")) << section;
    EXPECT_TRUE(has(section, "  rewarded results: none\n")) << section;
    EXPECT_TRUE(has(section, "  country lookup: ")) << section;
    EXPECT_FALSE(has(out, "9f3a1b40")) << "the test key is a setting, never printed\n" << out;
    EXPECT_FALSE(has(out, "AgePopUp")) << out;
}

TEST(HeadlessGameTest, WithoutALevelTheRunContinuesWithTheLevelTheScreenSelects) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    // Level is left unset. The mode click is then followed directly by Continue, which proves that
    // no level button was clicked in between.
    HeadlessOptions options;
    options.seconds = 3.0f;
    const std::string out = run(options);
    EXPECT_TRUE(has(out, "click MenuCanvas/ModeScreen/Mode0Button\n"
                         "click MenuCanvas/LevelScreen/ContinueButton\n"))
        << out;
    EXPECT_TRUE(has(out, "mode 0, mission 0, ")) << "a fresh profile has level 0 selected\n" << out;
}

TEST(HeadlessGameTest, WithoutAModeTheRunClicksTheOneTheProfileChoseLast) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    // The first-run values are written before the mode, so that 2 is the last value stored and the
    // one the run has to find.
    GameConfiguration::writeFirstRun();
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 2);
    HeadlessOptions options;
    options.seconds = 2.5f;
    const std::string out = run(options);
    EXPECT_TRUE(has(out, "click MenuCanvas/ModeScreen/Mode2Button\n")) << out;
    EXPECT_TRUE(has(out, "  mode 2, player at ")) << out;
}

TEST(HeadlessGameTest, FreeModeKeepsThePlayerWhereTheSceneHasHim) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    HeadlessOptions options;
    options.seconds = 2.5f;
    options.mode = 1;
    // Given on purpose although mode 1 has no level screen: the run reports that the level is not
    // used and still ends with code 0, which run() checks.
    options.level = 2;
    const std::string out = run(options);
    EXPECT_TRUE(has(out, "click MenuCanvas/ModeScreen/Mode1Button\n")) << out;
    EXPECT_FALSE(has(out, "LevelScreen")) << "the free modes load at once\n" << out;
    EXPECT_TRUE(has(out, "mode 1 has no level screen; --level 2 is not used\n")) << out;
    EXPECT_TRUE(has(out, "  mode 1, player at (0, 0, 0)\n")) << out;
    EXPECT_FALSE(has(out, "mission ")) << out;
    EXPECT_TRUE(has(out, "kex_modeSlctd = 1")) << out;
}

TEST(HeadlessGameTest, AChoiceTheScreensDoNotOfferIsOneLineAndExitTwo) {
    // One refused choice. -1 marks a value that is not given, for the passed level as well as the
    // stored one; the mode is passed in every case.
    struct Case {
        const char* why;
        int mode;
        int level;       ///< -1: not given
        int storedLevel; ///< -1: fresh profile
        const char* says;
    };
    // Counting starts at 0, so nine levels are 0 to 8 and three modes are 0 to 2. Level 9 and mode
    // 3 are therefore the first values past the end.
    const Case cases[] = {
        {"a locked level", 0, 3, -1,
         "kexcity: level 3 is locked on the level screen (Mission 4: unlocked by finishing mission 3)\n"},
        {"a level past the screen's nine", 0, 9, -1, "kexcity: level 9 is not on the level screen\n"},
        {"a mode past the screen's three", 3, -1, -1, "kexcity: mode 3 is not on the mode screen\n"},
        {"a stored level the screen lacks", 0, -1, 12,
         "kexcity: the stored level 12 is not one the level screen can continue with; choose one with "
         "--level\n"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a stored level from one cannot leak into the next.
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        if (c.storedLevel >= 0) {
            // A profile past its first run, which would otherwise choose level 0.
            GameConfiguration::writeFirstRun();
            GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, c.storedLevel);
        }
        HeadlessOptions options;
        options.seconds = 4.0f;
        options.mode = c.mode;
        if (c.level >= 0) {
            options.level = c.level;
        }
        const GameRun r = runCode(options);
        EXPECT_EQ(r.code, 2) << c.why << "\n" << r.out;
        // The whole output is compared, not a part of it: a refused run prints this one line and
        // no scene or profile report.
        EXPECT_EQ(r.out, c.says) << c.why;
        const int stored = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel);
        // A refusal must not change the profile. A fresh profile reads as 0, hence the max: -1
        // becomes 0, while a stored 12 stays 12.
        EXPECT_EQ(stored, std::max(c.storedLevel, 0)) << c.why << ": the selection is left as it was";
    }
}

/// The mission a fresh launch plays when the profile holds a level past the ninth.
int missionOfALaunch(std::optional<std::uint64_t> seed) {
    registerGameComponents();
    // Seeded before the scene loads, because the mission is drawn while it starts. Without a seed
    // each launch gets a fresh one. The runtime is local, so every call starts the game anew, and
    // the static mission number is read before the runtime goes.
    seedGameRandom(seed);
    engine::Runtime runtime;
    addGameScenes(runtime.scenes());
    runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
    runtime.step(1.0f / 60.0f);
    return CustomGameManager::currentMissionNumber;
}

TEST(HeadlessGameTest, FreshLaunchesPickTheirRandomMissionAfreshAndASeedRepeatsIt) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 0);
    // Level 12 is past the ninth, so the game draws a mission from 0 to 8 in its place.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, 12);
    // Six launches all landing on one of nine missions by chance happens once in about 59,000 runs.
    std::set<int> played;
    for (int launch = 0; launch < 6; ++launch) {
        const int mission = missionOfALaunch(std::nullopt);
        ASSERT_GE(mission, 0);
        ASSERT_LE(mission, 8);
        played.insert(mission);
    }
    // Repeats are fine; two different missions among the six launches are enough.
    EXPECT_GT(played.size(), 1u) << "every unseeded launch played the same mission";
    // The two seeded launches are compared with each other, not with a fixed number, so a change
    // in the order of random draws does not break the test.
    const int first = missionOfALaunch(77);
    EXPECT_EQ(missionOfALaunch(77), first) << "the same seed plays the same mission";
    // The random state outlives the runtimes, so it is set back for the tests that follow.
    engine::Random::initState(0);
}

} // namespace
} // namespace kex
