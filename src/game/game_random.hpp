#pragma once

#include <cstdint>
#include <optional>

namespace kex {

/// Seeds the engine's shared random source at start-up: from seed when given (tests and runs that must
/// repeat), else from the clock, so that each launch picks its random missions afresh. Returns the seed
/// used, so a run can be repeated.
std::uint64_t seedGameRandom(std::optional<std::uint64_t> seed = std::nullopt);

} // namespace kex
