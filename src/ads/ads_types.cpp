/*
 * Gives the reward enums fixed names for text output. A number with no enumerator, such as 4 for
 * RewardType, leaves the switch and becomes "Unknown"; the views point at literals, so they stay
 * valid for the whole run.
 */
#include "ads/ads_types.hpp"

namespace kex {

std::string_view toString(RewardType type) {
    switch (type) {
    case RewardType::Cash:
        return "Cash";
    case RewardType::Gold:
        return "Gold";
    case RewardType::Coins:
        return "Coins";
    case RewardType::Grenades:
        return "Grenades";
    case RewardType::InventoryItem:
        return "InventoryItem";
    }
    return "Unknown";
}

std::string_view toString(RewardVideoResults results) {
    switch (results) {
    case RewardVideoResults::Completed:
        return "Completed";
    case RewardVideoResults::Skipped:
        return "Skipped";
    case RewardVideoResults::Failed:
        return "Failed";
    }
    return "Unknown";
}

} // namespace kex
