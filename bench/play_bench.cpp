// The wall time of each scripted mission run in content/missions/scripts/, menus and loading included,
// and how many times faster than real time it plays (goal: at least 100). Every script found there is
// timed, at the mission its "# mission: N" header names.

#include "game/play_tool.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// The game time the summary line "mission N: ..., T s of game time" gives, s.
double gameSeconds(const std::string& printed) {
    const std::size_t summary = printed.rfind("\nmission ");
    const std::size_t of = printed.find(" s of game time", summary);
    if (summary == std::string::npos || of == std::string::npos) {
        return 0.0;
    }
    const std::size_t start = printed.rfind(", ", of);
    return std::strtod(printed.c_str() + start + 2, nullptr);
}

/// The mission a script's first line names ("# mission: N"); 1 without one.
std::string missionOf(const std::filesystem::path& script) {
    std::ifstream in(script);
    std::string first;
    std::getline(in, first);
    constexpr std::string_view kHeader = "# mission:";
    if (first.rfind(kHeader, 0) != 0) {
        return "1";
    }
    const std::size_t digit = first.find_first_of("0123456789", kHeader.size());
    return digit == std::string::npos
               ? "1"
               : first.substr(digit, first.find_first_not_of("0123456789", digit) - digit);
}

void playScript(benchmark::State& state, const std::string& file, const std::string& mission) {
    const std::array<std::string_view, 4> args{"--mission", mission, "--script", file};
    double game = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        const auto start = std::chrono::steady_clock::now();
        const int code = kex::runPlayTool(args, out, err);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0) {
            state.SkipWithError(("the script did not run to its end:\n" + out.str() + err.str()).c_str());
            return;
        }
        game += gameSeconds(out.str());
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["times_real_time"] = wall > 0.0 ? game / wall : 0.0;
}

bool registerScripts() {
    std::vector<std::filesystem::path> scripts;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(KEX_CONTENT_DIR) + "/missions/scripts", error)) {
        if (entry.path().extension() == ".play") {
            scripts.push_back(entry.path());
        }
    }
    std::sort(scripts.begin(), scripts.end());
    for (const std::filesystem::path& script : scripts) {
        const std::string file = script.string();
        const std::string mission = missionOf(script);
        benchmark::RegisterBenchmark(
            ("BM_PlayScript/" + script.stem().string()).c_str(),
            [file, mission](benchmark::State& state) { playScript(state, file, mission); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}

const bool kScriptsRegistered = registerScripts();

} // namespace
