#pragma once

#include "platform/component.hpp"
#include "platform/wall_clock.hpp"

#include <string>

namespace kex {

/// Decides at creation whether today's spin is available: a new day is 24 real hours after the stored
/// reference time, and each day's bonus is claimed once.
class DailySpinManager : public engine::Behaviour {
    ENGINE_COMPONENT(DailySpinManager)
  public:
    int currentDay{1};
    bool isClaimed{false};
    bool isSpinAvailable{false};
    engine::WallClock::TimePoint currentDate{};
    engine::WallClock::TimePoint oldDate{};
    engine::WallClock::Duration difference{};
    static inline bool isCreated = false; ///< not driven

    void fields(engine::FieldVisitor& visitor) override;
    /// initialize() then checkForDay().
    void awake() override;

    /// Reads the day counter and whether its bonus is claimed.
    void initialize();
    /// Starts the timer on the first run; otherwise offers the spin once a day has passed. A missing,
    /// unreadable, out-of-range or future reference time is replaced by now with one warning, so the
    /// spin comes 24 hours later instead of never.
    void checkForDay();
    /// Claims the day, moves the counter on and restarts the reference time.
    void UpdateNextDay();
    /// Marks the current day's bonus claimed; the spin is no longer available.
    void consumeTodaysBonus();

    /// "DailyLoginDay" + day + "isClaimed".
    [[nodiscard]] static std::string claimKey(int day);
};

} // namespace kex
