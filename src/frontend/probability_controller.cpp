/*
 * Picks a weighted random index by chaining three steps: collect the sorted items' percentages,
 * take a uniform draw, then validate the weights and walk them.
 */
#include "frontend/probability_controller.hpp"

#include "platform/log.hpp"
#include "platform/random.hpp"

#include <algorithm>
#include <cmath>

namespace kex {

int ProbabilityController::ChoiceRandom(std::vector<BonusItem>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const BonusItem& a, const BonusItem& b) { return a > b; });
    std::vector<float> percents;
    percents.reserve(items.size());
    for (const BonusItem& item : items) {
        percents.push_back(item.Percent());
    }
    return GetRandom(percents);
}

int ProbabilityController::GetRandom(std::span<const float> probability) {
    return GetRandom(probability, engine::Random::value());
}

int ProbabilityController::GetRandom(std::span<const float> probability, float draw) {
    if (probability.empty()) {
        engine::Log::error("Probability list is empty");
        return -1;
    }
    float total = 0.0f;
    for (const float p : probability) {
        if (!std::isfinite(p) || p < 0.0f) {
            engine::Log::error("Probability must be a finite number of 0 or more");
            return -1;
        }
        total += p;
    }
    if (total > 1.0f + kTotalTolerance) {
        engine::Log::error("Overall probability is greater than 1");
        return -1;
    }
    // Scaling by the total lets weights sum to less than 1. With {0.5, 0.3, 0.2} and draw 0.6, r
    // starts at 0.6, exceeds 0.5, drops to 0.1 and fits under 0.3, giving index 1.
    float r = std::clamp(draw, 0.0f, 1.0f) * total;
    for (std::size_t i = 0; i < probability.size(); ++i) {
        if (r <= probability[i]) {
            return static_cast<int>(i);
        }
        r -= probability[i];
    }
    // Reached when rounding in the subtractions leaves r just above the last entry.
    return static_cast<int>(probability.size()) - 1;
}

} // namespace kex
