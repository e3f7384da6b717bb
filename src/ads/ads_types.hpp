#pragma once

#include <cstdint>
#include <string_view>

namespace kex {

/// What a rewarded video pays.
enum class RewardType : std::int32_t { Cash = 0, Gold = 1, Coins = 2, Grenades = 3, InventoryItem = 5 };

/// How a rewarded video ended.
enum class RewardVideoResults : std::int32_t { Completed = 0, Skipped = 1, Failed = 2 };

[[nodiscard]] std::string_view toString(RewardType type);
[[nodiscard]] std::string_view toString(RewardVideoResults results);

} // namespace kex
