#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A local calendar date and time of day in the process's time zone (`TZ`).
struct LocalDateTime {
    int year{1970};
    int month{1};  ///< 1 to 12
    int day{1};    ///< 1 to 31
    int hour{0};   ///< 0 to 23
    int minute{0}; ///< 0 to 59
    int second{0}; ///< 0 to 60 (a leap second where the zone data has one)
    int microsecond{0};
    bool daylightSaving{false};

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

/// The wall clock the game reads for dates: the system clock, or a fixed instant set by tests.
/// Instants are UTC microseconds since 1970, so differences are real elapsed time whatever the zone.
class WallClock {
  public:
    using Duration = std::chrono::microseconds;
    using TimePoint = std::chrono::sys_time<Duration>;

    /// The current instant: the set instant when one is set, else the system clock.
    [[nodiscard]] static TimePoint now();
    /// Freezes the clock at t until advance(), set() or useSystem().
    static void set(TimePoint t);
    /// Moves a set clock on by d (sets it from the system clock first when none is set).
    static void advance(Duration d);
    /// Back to the system clock.
    static void useSystem();

    /// The instant's local date and time in the zone `TZ` names now (re-read on every call).
    [[nodiscard]] static LocalDateTime toLocal(TimePoint t);
    /// "YYYY-MM-DD HH:MM:SS" local time, as the log shows it.
    [[nodiscard]] static std::string localText(TimePoint t);

    /// The stored form of an instant: signed decimal microseconds since 1970 UTC.
    [[nodiscard]] static std::string encode(TimePoint t);
    /// Reads encode()'s text back; nothing for text that is not a whole decimal number or lies outside
    /// the years 1 to 9999.
    [[nodiscard]] static std::optional<TimePoint> decode(std::string_view text);
};

} // namespace engine
