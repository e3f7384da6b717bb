#pragma once

#include <cstdint>
#include <limits>

namespace kex {

/// a + b held to the 32-bit range: a counter near the limit stays at the limit instead of wrapping round
/// to a large negative number (stored cash and counters are 32-bit profile values).
[[nodiscard]] constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
    if (sum > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (sum < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(sum);
}

} // namespace kex
