#pragma once

#include <string>

namespace kex {

/// One entry of the daily wheel: what it is, its chance in percent and where it sits on the wheel.
struct BonusItem {
    std::string name;
    int ID{0};
    float ProbabilityPercent{0.0f}; ///< percent, 0 to 100
    float Angle{0.0f};              ///< degrees, the wheel angle of the entry

    /// ProbabilityPercent as a fraction.
    [[nodiscard]] float Percent() const { return ProbabilityPercent / 100.0f; }

    /// Entries order by their chance alone.
    friend bool operator<(const BonusItem& a, const BonusItem& b) { return a.Percent() < b.Percent(); }
    friend bool operator>(const BonusItem& a, const BonusItem& b) { return b < a; }
};

} // namespace kex
