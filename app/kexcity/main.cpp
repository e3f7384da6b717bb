#include "window_game.hpp"

#include "flight/tools/flight_assemble_tool.hpp"
#include "flight/tools/flight_fly_tool.hpp"
#include "game/headless_game.hpp"
#include "game/profile_tool.hpp"

#include <charconv>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kUsage =
    "usage: kexcity [--seconds N] [--mode N --level K]   play the game in a window from the boot scene\n"
    "         [--headless]                                run it without a window (what CI and scripts use)\n"
    "         [--screenshot FILE.png] [--scene NAME]      run N seconds (2 by default), save the last frame\n"
    "       kexcity profile ...                           inspect or mend the saved profile\n"
    "       kexcity flight ...                            aircraft tools\n";

bool parseFloat(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

bool parseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

int runGame(std::span<const std::string_view> args) {
    kex::HeadlessOptions options;
    kex::WindowGameOptions window;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (const int taken = kex::parseWindowArgument(args, i, window, std::cerr); taken != 0) {
            if (taken < 0) {
                return 2;
            }
        } else if (a == "--seconds" && hasValue) {
            if (!parseFloat(args[++i], options.seconds) || !(options.seconds >= 0.0f) ||
                options.seconds > 1e6f) {
                std::cerr << "kexcity: --seconds takes a number of seconds from 0 to 1000000\n";
                return 2;
            }
            window.seconds = options.seconds;
        } else if (a == "--mode" && hasValue) {
            int v = 0;
            if (!parseInt(args[++i], v) || v < 0) {
                std::cerr << "kexcity: --mode takes a whole number from 0\n";
                return 2;
            }
            options.mode = v;
        } else if (a == "--level" && hasValue) {
            int v = 0;
            if (!parseInt(args[++i], v) || v < 0) {
                std::cerr << "kexcity: --level takes a whole number from 0\n";
                return 2;
            }
            options.level = v;
        } else {
            std::cerr << "kexcity: unknown argument '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    if (!window.headless) {
        return kex::runWindowGame(options, window, std::cout, std::cerr);
    }
    return kex::runHeadlessGame(options, std::cout);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::span<const std::string_view> all(args);
    if (!args.empty() && args[0] == "profile") {
        return kex::runProfileTool(all.subspan(1), std::cout, std::cerr);
    }
    if (!args.empty() && args[0] == "flight") {
        if (args.size() >= 2 && args[1] == "assemble") {
            return kex::runFlightAssembleTool(all.subspan(2), std::cout, std::cerr);
        }
        if (args.size() >= 2 && args[1] == "fly") {
            return kex::runFlightFlyTool(all.subspan(2), std::cout, std::cerr);
        }
        std::cerr
            << "kexcity: flight tools: assemble, fly\n"
               "usage: kexcity flight assemble FILE [--mass KG] [--quiet]\n"
               "       kexcity flight fly FILE [--seconds S] [--hz H] [--throttle T] ... (see --help)\n";
        return 2;
    }
    return runGame(all);
}
