// The wall time of each scripted mission run in content/missions/scripts/, menus and loading included,
// and how many times faster than real time it plays (goal: at least 100).

#include "game/play_tool.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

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

void BM_PlayScript(benchmark::State& state, const char* script) {
    const std::string file = std::string(KEX_CONTENT_DIR) + "/missions/scripts/" + script;
    const std::array<std::string_view, 4> args{"--mission", "1", "--script", file};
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

BENCHMARK_CAPTURE(BM_PlayScript, mission_1, "mission-1.play")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PlayScript, fall, "fall.play")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
