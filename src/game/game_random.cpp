#include "game/game_random.hpp"

#include "platform/random.hpp"

#include <chrono>

namespace kex {

std::uint64_t seedGameRandom(std::optional<std::uint64_t> seed) {
    // Two launches within one clock tick are rare enough; the generator spreads nearby seeds apart.
    const std::uint64_t used =
        seed ? *seed
             : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                   static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::initState(used);
    return used;
}

} // namespace kex
