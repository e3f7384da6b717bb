#pragma once

#include "game/headless_game.hpp"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kex {

/// How kexcity plays in its window.
struct WindowGameOptions {
    bool headless{false};       ///< the headless main job instead of the window
    std::string screenshotPath; ///< run, write the last frame there and quit
    std::string scene;          ///< start in this scene instead of the boot scene
    /// Objects to show (true) or hide (false) once the scene is loaded, by path, in order.
    std::vector<std::pair<std::string, bool>> show;
    std::optional<float> seconds;
};

/// Takes the window's own arguments at args[i] ("--headless", "--screenshot FILE", "--scene NAME",
/// "--show PATH", "--hide PATH"),
/// moving i past a value. 1 when taken, 0 when not one of them, -1 after reporting a bad one.
int parseWindowArgument(std::span<const std::string_view> args, std::size_t& i, WindowGameOptions& options,
                        std::ostream& err);

/// Plays the game in a window from the boot scene (or options.scene). Without a display it says so
/// in one line and runs the headless main job instead. Returns the process exit code.
int runWindowGame(const HeadlessOptions& headless, const WindowGameOptions& options, std::ostream& out,
                  std::ostream& err);

} // namespace kex
