/*
 * Runs the game in a window, and reads the command-line options that concern it. The caller's
 * argument loop offers each word to parseWindowArgument, which fills a WindowGameOptions.
 * runWindowGame then opens the window, seeds the random missions, stores the chosen mode and
 * level, loads the start scene and lets the window host drive the runtime. If no window opens, the
 * headless game runs in its place, unless a screenshot was asked for.
 */
#include "window_game.hpp"

#include "host/window_host.hpp"

#include "frontend/ui_pointer.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_random.hpp"
#include "game/game_scenes.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <filesystem>
#include <ostream>

namespace kex {

namespace {

/// Frames of a screenshot run: the game's usual 60 a second, whatever the machine manages.
constexpr float kScreenshotFrameSeconds = 1.0f / 60.0f;
/// Game time a screenshot run takes when no --seconds is given.
constexpr float kScreenshotSeconds = 2.0f;

} // namespace

// On success i is left on the last word used, so the caller's own increment reaches the next
// option. On failure i stays on the option.
int parseWindowArgument(std::span<const std::string_view> args, std::size_t& i, WindowGameOptions& options,
                        std::ostream& err) {
    const std::string_view a = args[i];
    if (a == "--headless") {
        options.headless = true;
        return 1;
    }
    if (a == "--show" || a == "--hide") {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            err << "kexcity: " << a << " takes an object path\n";
            return -1;
        }
        // Both options go into one list, the flag telling them apart, because their order counts:
        // a later --hide can undo an earlier --show of the same path.
        options.show.emplace_back(std::string(args[i + 1]), a == "--show");
        ++i;
        return 1;
    }
    // Given twice, the later value replaces the earlier one.
    if (a == "--screenshot" || a == "--scene") {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            err << "kexcity: " << a
                << (a == "--scene" ? " takes a scene name\n" : " takes a PNG file name\n");
            return -1;
        }
        (a == "--scene" ? options.scene : options.screenshotPath) = std::string(args[++i]);
        return 1;
    }
    return 0;
}

int runWindowGame(const HeadlessOptions& headless, const WindowGameOptions& options, std::ostream& out,
                  std::ostream& err) {
    std::string error;
    host::WindowSettings settings;
    settings.soundFolder = std::filesystem::path(KEX_CONTENT_DIR) / "sounds";
    auto window = host::WindowHost::open(settings, error);
    // Tried before anything of the game is set up, so the headless run starts from a clean state.
    // A screenshot has no such fallback, as there would be no frame to write.
    if (!window) {
        if (!options.screenshotPath.empty()) {
            err << "kexcity: cannot take a screenshot without a window: " << error << "\n";
            return 1;
        }
        err << "kexcity: no window (" << error << "); running headless\n";
        return runHeadlessGame(headless, out);
    }
    // Components and the random seed are in place before a scene is loaded.
    registerGameComponents();
    // Each launch picks its random missions afresh unless --seed asks to repeat one.
    out << "random seed: " << seedGameRandom(headless.seed) << "\n";
    engine::Runtime runtime;
    addGameScenes(runtime.scenes());
    // The choices the menu would have stored, when given on the command line.
    if (headless.mode) {
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, *headless.mode);
    }
    if (headless.level) {
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, *headless.level);
    }
    // Index 0 is the boot scene; an unknown name gives a negative index.
    int start = 0;
    if (!options.scene.empty()) {
        start = runtime.scenes().buildIndexOf(options.scene);
        if (start < 0) {
            err << "kexcity: no scene named '" << options.scene << "'\n";
            return 2;
        }
    }
    runtime.scenes().loadSceneImmediate(start);
    // Screens a player reaches by buttons, opened at once so a screenshot can show them.
    for (const auto& [path, visible] : options.show) {
        engine::GameObject* go = ui::findPath(runtime, path);
        // Paths are applied one by one, so one that isn't found ends the run after the earlier
        // ones took effect.
        if (go == nullptr) {
            err << "kexcity: nothing at '" << path << "' in that scene\n";
            return 2;
        }
        go->setActive(visible);
    }

    host::RunOptions run;
    run.screenshotPath = options.screenshotPath;
    run.seconds = options.seconds;
    if (!options.screenshotPath.empty()) {
        run.fixedFrameSeconds = kScreenshotFrameSeconds;
        // Without a limit the last frame would never come. Two seconds at 1/60 s make 120 frames;
        // --seconds 0.5 would make 30.
        if (!run.seconds) {
            run.seconds = kScreenshotSeconds;
        }
    }
    const host::RunResult result = window->run(runtime, run);
    out << "ran " << result.frames << " frames, " << runtime.time().time << " s of game time"
        << (result.windowClosed ? ", window closed" : "") << "\n";
    if (!result.error.empty()) {
        err << "kexcity: " << result.error << "\n";
        return 1;
    }
    if (result.screenshotWritten) {
        out << "screenshot: " << options.screenshotPath << "\n";
    }
    return 0;
}

} // namespace kex
