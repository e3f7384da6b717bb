#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace engine {
class Runtime;
}

namespace kex {

/// How the main job runs the game without a window.
struct HeadlessOptions {
    bool headless{false}; ///< asked for on the command line; the run has no window either way
    float seconds{10.0f}; ///< game time to run after the first scene is up
    float frameSeconds{1.0f / 60.0f};
    std::optional<int> mode; ///< chosen the way the menu would, when given
    std::optional<int> level;
    std::optional<std::uint64_t> seed; ///< the shared random source's seed; from the clock when not given
};

/// From the boot scene, loaded in runtime, walks the menu screens into the game the way a player does
/// (play, character, options.mode, options.level, continue), printing each click on out, and steps until
/// the gameplay scene runs. Returns why it could not, empty once the game is up.
[[nodiscard]] std::string walkMenuIntoGame(engine::Runtime& runtime, const HeadlessOptions& options,
                                           std::ostream& out);

/// Runs the game from the boot scene, headless, then quits cleanly and prints what happened.
/// Returns the process exit code.
int runHeadlessGame(const HeadlessOptions& options, std::ostream& out);

} // namespace kex
