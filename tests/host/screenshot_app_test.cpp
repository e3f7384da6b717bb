/*
 * Runs the whole program as a child process and judges it from outside, by its exit code, its
 * printed output and the picture file it leaves. Every test makes its own temporary folder, which
 * serves both as the program's data folder and as the place for pictures. The environment string
 * passed in front decides whether the run has an offscreen video driver or no display at all.
 */
#include "platform/render/texture.hpp"
#include "support/run_app.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace hosttest {
namespace {

using kex::test::AppRun;

/// Runs kexcity with its data folder in a throwaway place and the given environment in front.
AppRun runApp(const kex::test::TempDir& home, const std::string& env, const std::string& args) {
    // The caller's part comes first because kNoDisplay holds options, which must stand before the
    // variable assignments. The quotes keep a path with spaces in one piece.
    return kex::test::runApp(env + " XDG_DATA_HOME='" + home.path().string() + "'", args);
}

constexpr const char* kOffscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
// Clears the variables through which SDL could find a display or be told which driver to use.
constexpr const char* kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

TEST(ScreenshotAppTest, GameAndEverySampleAircraftWriteAWindowSizedPictureWithSomethingInIt) {
    kex::test::TempDir home("kexcity-shot");
    const std::string aircraft = std::string(KEX_CONTENT_DIR) + "/aircraft/";
    struct Case {
        std::string args;
        const char* why;
    };
    const Case cases[] = {
        {"--scene Gameplay --seconds 1", "the Gameplay scene"},
        {"--seconds 1", "the game from the boot scene"},
        {"--scene MainMenu --show MenuCanvas/GarageScreen --hide MenuCanvas/GarageScreen/GarageMessage "
         "--seconds 1",
         "a menu screen reached by a button"},
        {"flight fly '" + aircraft + "trainer.gltf' --window --seconds 1", "the trainer"},
        {"flight fly '" + aircraft + "jet.gltf' --window --seconds 1", "the jet"},
        {"flight fly '" + aircraft + "helicopter.gltf' --window --seconds 1", "the helicopter"},
    };
    for (const Case& c : cases) {
        const auto png = home.path() / "shot.png";
        // The cases share one file name, so the last picture is removed first. Otherwise a run
        // that wrote nothing would pass on its predecessor's file.
        std::filesystem::remove(png);
        const AppRun run = runApp(home, kOffscreen, c.args + " --screenshot '" + png.string() + "'");
        ASSERT_EQ(run.exitCode, 0) << c.why << "\n" << run.out;
        std::ifstream in(png, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        const engine::Result<engine::DecodedImage> decoded = engine::decodeImage(bytes);
        // A failed decode ends the test here, before the result is dereferenced.
        ASSERT_TRUE(decoded.ok()) << c.why << ": " << decoded.error();
        const engine::DecodedImage& image = *decoded;
        EXPECT_EQ(image.width, 1280) << c.why;
        EXPECT_EQ(image.height, 720) << c.why;
        std::set<std::uint32_t> colours;
        // Looks at every 97th pixel, about 9500 of the 921600. Since 97 does not divide the width
        // of 1280, the sampled columns shift from row to row: the first row starts at column 0,
        // the second at 78.
        for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 97) {
            colours.insert(static_cast<std::uint32_t>(image.rgba[i]) << 16 | image.rgba[i + 1] << 8 |
                           image.rgba[i + 2]);
        }
        EXPECT_GT(colours.size(), 1u) << c.why << ": a blank picture";
    }
}

TEST(ScreenshotAppTest, WithoutADisplayTheGameSaysSoInOneLineAndRunsHeadless) {
    kex::test::TempDir home("kexcity-shot");
    const AppRun run = runApp(home, kNoDisplay, "--seconds 1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("running headless"), std::string::npos) << run.out;
    // One second comes to 60 frames even with no display to pace them.
    EXPECT_NE(run.out.find("60 frames"), std::string::npos) << run.out;
    const AppRun shot =
        runApp(home, kNoDisplay, "--seconds 1 --screenshot '" + (home.path() / "x.png").string() + "'");
    // A picture cannot be made without a display, so the same run that passed above now fails with
    // 1. A bad argument gives 2, as the next test shows.
    EXPECT_EQ(shot.exitCode, 1) << shot.out;
    EXPECT_FALSE(std::filesystem::exists(home.path() / "x.png"));
}

TEST(ScreenshotAppTest, ShowingAnObjectTheSceneLacksIsABadArgument) {
    kex::test::TempDir home("kexcity-shot");
    const auto png = home.path() / "none.png";
    const AppRun missing =
        runApp(home, kOffscreen,
               "--scene MainMenu --show MenuCanvas/NoSuchScreen --screenshot '" + png.string() + "'");
    EXPECT_EQ(missing.exitCode, 2) << missing.out;
    EXPECT_NE(missing.out.find("nothing at 'MenuCanvas/NoSuchScreen'"), std::string::npos) << missing.out;
    EXPECT_FALSE(std::filesystem::exists(png));
    // The option stands last, so no path follows it.
    const AppRun bare = runApp(home, kOffscreen, "--scene MainMenu --hide");
    EXPECT_EQ(bare.exitCode, 2) << bare.out;
    EXPECT_NE(bare.out.find("--hide takes an object path"), std::string::npos) << bare.out;
}

} // namespace
} // namespace hosttest
