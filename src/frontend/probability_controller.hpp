#pragma once

#include "frontend/bonus_item.hpp"

#include <span>
#include <vector>

namespace kex {

/// Weighted choice among wheel entries.
class ProbabilityController {
  public:
    /// Sorts items by Percent, largest first and stably (ties keep their list order, so seeded draws
    /// repeat), then draws among them; the result indexes the sorted list, -1 when no choice is possible.
    static int ChoiceRandom(std::vector<BonusItem>& items);

    /// Draws an index with chance p[i] / sum(p) using the shared random source.
    static int GetRandom(std::span<const float> probability);
    /// The same with the uniform draw in [0, 1] given. Fails (-1, an error line) for an empty list, a
    /// negative or non-finite entry, or a total above 1: percentages adding up to 100 may sum a little
    /// above 1 in floats, so totals up to 1 + kTotalTolerance pass.
    static int GetRandom(std::span<const float> probability, float draw);

    static constexpr float kTotalTolerance = 1e-5f;
};

} // namespace kex
