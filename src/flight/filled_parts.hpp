#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kex {

/// The filled part of a fixed-size part list: its first count slots. The counts are public settings a
/// scene may overwrite, so a negative count gives no slot and a count beyond the list stops at its end.
template <class T> [[nodiscard]] std::span<T> filledParts(std::vector<T>& slots, std::int32_t count) {
    const std::size_t n = std::min(slots.size(), static_cast<std::size_t>(std::max(count, std::int32_t{0})));
    return std::span<T>(slots.data(), n);
}

/// Read-only form of filledParts.
template <class T>
[[nodiscard]] std::span<const T> filledParts(const std::vector<T>& slots, std::int32_t count) {
    const std::size_t n = std::min(slots.size(), static_cast<std::size_t>(std::max(count, std::int32_t{0})));
    return std::span<const T>(slots.data(), n);
}

} // namespace kex
