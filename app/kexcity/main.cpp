/*
 * Picks what a launch does from the words on the command line. main compares the first word with a
 * table of sub-commands and hands the words after it to the matching tool; with no match, runGame
 * reads all the words as options of the game itself. parseGameArgs fills one GameArgs or gives an
 * exit code, and runGame then starts the window or the headless game with the result. A bad game
 * option is one line on standard error and exit status 2.
 */
#include "window_flight.hpp"
#include "window_game.hpp"

#include "ads/promo_tool.hpp"
#include "flight/tools/flight_tool.hpp"
#include "frontend/ui_script_runner.hpp"
#include "game/base/profile_store.hpp"
#include "game/city_tool.hpp"
#include "game/custom_game_manager.hpp"
#include "game/headless_game.hpp"
#include "game/nav_tool.hpp"
#include "game/play_tool.hpp"
#include "game/profile_tool.hpp"
#include "vehicles/vehicle_tool.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// Mode 0 plays the missions; 1 and 2 are the free modes (2 also shows the objects of the later modes).
constexpr int kModeCount = 3;

// The ranges here are plain text, while the checks in parseGameArgs use kModeCount, kMissionCount
// and literals, so a changed limit must be changed in both places.
constexpr std::string_view kUsage =
    "usage: kexcity [--headless] [--seconds S] [--mode N] [--level K] [--seed S] [--profile PATH]\n"
    "               [--screenshot FILE.png] [--scene NAME] [--show|--hide PATH]\n"
    "       kexcity profile ...   inspect or mend the saved profile (kexcity profile help)\n"
    "       kexcity flight ...    aircraft tools (kexcity flight --help)\n"
    "       kexcity city [FILE] [--list KIND] [--at X,Z]   check a city model\n"
    "       kexcity vehicle drive NAME|FILE.gltf [--seconds S] [--csv OUT]   drive a vehicle on a flat road\n"
    "       kexcity ui SCRIPT [--profile PATH]   click through the menus by script (content/README.md)\n"
    "       kexcity play --mission N --script FILE   play a mission by script (content/missions/README.md)\n"
    "       kexcity nav SCENE|FILE [--path A B] [--sample P R] [--bake OUT]   check a navigation mesh\n"
    "       kexcity promo check FILE|URL [--app-id ID]   check a promotion list\n"
    "\n"
    "Plays the game in a window from the boot scene. Without a display, or with --headless, it runs\n"
    "without a window instead: it clicks through the menu screens (play, character, mode, level,\n"
    "continue), printing each click, then the scenes it went through, the mission it played, what\n"
    "its ads did (on the simulated ad network; the country lookup gives up quietly offline) and the\n"
    "profile before and after. A mode or level the screens do not offer, or a locked level, is one\n"
    "line and exit status 2.\n"
    "  --headless      run without a window (what CI and scripts use)\n"
    "  --seconds S     game time to run, in seconds, 0 to 1000000 (default: 10 headless, until the\n"
    "                  window closes otherwise, 2 with --screenshot)\n"
    "  --screenshot F  run, write the last frame to the PNG file F and quit\n"
    "  --scene NAME    start in the scene NAME instead of the boot scene (window only)\n"
    "  --show PATH     show the hidden object at PATH (MenuCanvas/GarageScreen) once the scene is\n"
    "                  loaded, for screenshots of screens reached by buttons; may repeat (window only)\n"
    "  --hide PATH     hide the object at PATH once the scene is loaded, after the --show before it\n"
    "  --mode N        the mode button clicked on the mode screen: 0 missions, 1 free roam, 2 free\n"
    "                  roam with every mode's objects (default: the profile's choice, else 0)\n"
    "  --level K       the level clicked on the level screen in mode 0, 0 to 8; it must be unlocked\n"
    "                  (default: the level the screen selects, the profile's choice)\n"
    "  --seed S        the random missions' seed, 0 to 18446744073709551615, to repeat a run\n"
    "                  (default: taken from the clock, and printed)\n"
    "  --profile PATH  use the profile at PATH (created if missing) instead of the saved one in\n"
    "                  $XDG_DATA_HOME/kexcity/profile.db (else ~/.local/share/kexcity/profile.db)\n"
    "Exit status: 0 done, 2 bad arguments.\n";

// The whole text must be one finite number. from_chars stops at the first character it can't use,
// so "12x" leaves ptr short of end and fails; "inf" and "nan" do parse, and isfinite turns them
// away. Empty text fails too. out may already hold a new value when the result is false, so
// callers must not use it then.
bool parseFloat(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && std::isfinite(out);
}

// Same whole-text rule as parseFloat: "3.5" stops at the point and fails, and a number too large
// for int comes back as an error in ec. Range checks are left to the caller.
bool parseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

/// What the command line asks of a game run.
struct GameArgs {
    // Goes to both kinds of run; the window run passes it on when it has to fall back to headless.
    kex::HeadlessOptions options;
    kex::WindowGameOptions window;
    // Empty when --profile is not given, and then runGame leaves the profile store's path alone.
    std::optional<std::string> profile;
};

/// Parses the game's own options into args; an exit code when the run must not go on (help, or an error
/// already printed as one line).
std::optional<int> parseGameArgs(std::span<const std::string_view> all, GameArgs& args) {
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string_view a = all[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // The window's options get the first look at each word. A positive result means the word,
        // and its value if it has one, is used up and i stands on the last word taken, so the
        // loop's ++i lands on the next option. A negative result means the error line is already
        // printed.
        if (const int taken = kex::parseWindowArgument(all, i, args.window, std::cerr); taken != 0) {
            if (taken < 0) {
                return 2;
            }
            // The headless flag lives in both option sets, so it is copied here to keep the two in
            // agreement whichever run starts.
            args.options.headless = args.window.headless;
            continue;
        }
        // Checked before the value is fetched, so an unknown word is reported as unknown and not
        // as lacking a value.
        const bool takesValue =
            a == "--seconds" || a == "--mode" || a == "--level" || a == "--seed" || a == "--profile";
        if (!takesValue) {
            std::cerr << "kexcity: unknown argument '" << a << "' (kexcity --help lists the options)\n";
            return 2;
        }
        if (i + 1 >= all.size()) {
            std::cerr << "kexcity: " << a << " needs a value\n";
            return 2;
        }
        // Moves i onto the value, so the next round starts after it. The value is taken as it
        // stands, even if it begins with dashes.
        const std::string_view value = all[++i];
        int v = 0;
        if (a == "--seconds") {
            if (!parseFloat(value, args.options.seconds) || args.options.seconds < 0.0f ||
                args.options.seconds > 1e6f) {
                std::cerr << "kexcity: --seconds takes a number of seconds from 0 to 1000000\n";
                return 2;
            }
            // Kept twice on purpose: the window's copy is optional, so runWindowGame can tell a
            // given time from none, while the headless copy is a plain number.
            args.window.seconds = args.options.seconds;
        } else if (a == "--mode") {
            if (!parseInt(value, v) || v < 0 || v >= kModeCount) {
                std::cerr << "kexcity: --mode takes 0 (missions), 1 or 2 (free roam)\n";
                return 2;
            }
            args.options.mode = v;
        } else if (a == "--level") {
            if (!parseInt(value, v) || v < 0 || v >= kex::CustomGameManager::kMissionCount) {
                std::cerr << "kexcity: --level takes a mission number from 0 to "
                          << kex::CustomGameManager::kMissionCount - 1 << "\n";
                return 2;
            }
            args.options.level = v;
        } else if (a == "--seed") {
            // Parsed as unsigned 64-bit, because parseInt could not hold the upper half of the
            // range. A minus sign is no part of an unsigned number for from_chars, so "-1" is
            // refused instead of wrapping round.
            std::uint64_t seed = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (ec != std::errc{} || ptr != value.data() + value.size() || value.empty()) {
                std::cerr << "kexcity: --seed takes a whole number from 0 to 18446744073709551615\n";
                return 2;
            }
            args.options.seed = seed;
        } else {
            if (value.empty()) {
                std::cerr << "kexcity: --profile needs a value\n";
                return 2;
            }
            args.profile = std::string(value);
        }
    }
    return std::nullopt;
}

int runGame(std::span<const std::string_view> all) {
    GameArgs args;
    if (const std::optional<int> code = parseGameArgs(all, args)) {
        return *code;
    }
    // Set before either run starts, so that the window and the headless game both work on the
    // chosen profile.
    if (args.profile) {
        kex::ProfileStore::setInstancePath(*args.profile);
    }
    if (!args.window.headless) {
        return kex::runWindowGame(args.options, args.window, std::cout, std::cerr);
    }
    return kex::runHeadlessGame(args.options, std::cout);
}

/// A sub-command: its first word and the tool that takes the words after it.
struct SubCommand {
    std::string_view name;
    int (*run)(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
};

/// Flight tools, with `fly --window` shown in the window instead of headless.
int runFlight(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    // Only the words after "fly" go to the window's parser, which would take "fly" for the model
    // file. The headless tool gets the list whole, since it picks its own sub-command from the
    // first word.
    if (!args.empty() && args[0] == "fly" && kex::wantsFlightWindow(args.subspan(1))) {
        return kex::runWindowFlight(args.subspan(1), out, err);
    }
    return kex::runFlightTool(args, out, err);
}

// The entries are plain function pointers with one shared signature. A new tool needs a line here,
// the right array size and a line in kUsage.
constexpr std::array<SubCommand, 8> kSubCommands{{
    {"profile", kex::runProfileTool},
    {"city", kex::runCityTool},
    {"vehicle", kex::runVehicleTool},
    {"promo", kex::runPromoTool},
    {"ui", kex::runUiTool},
    {"play", kex::runPlayTool},
    {"nav", kex::runNavTool},
    {"flight", runFlight},
}};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::span<const std::string_view> all(args);
    // Only the first word can name a sub-command: "kexcity nav x" runs the nav tool with "x", but
    // in "kexcity --seed 1 nav" the word reaches parseGameArgs and is refused as unknown.
    for (const SubCommand& command : kSubCommands) {
        if (!args.empty() && args[0] == command.name) {
            return command.run(all.subspan(1), std::cout, std::cerr);
        }
    }
    return runGame(all);
}
