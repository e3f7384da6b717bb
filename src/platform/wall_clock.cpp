/*
 * Supplies the current instant, from the system clock or a fixed override, and converts instants
 * to local dates, display text and a stored number. The override is shared by the whole process,
 * and its readers and writers hold one mutex for their full step. The conversions work on their
 * arguments alone and never look at the override.
 */
#include "platform/wall_clock.hpp"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
std::optional<WallClock::TimePoint> g_fixed;

WallClock::TimePoint systemNow() {
    return std::chrono::time_point_cast<WallClock::Duration>(std::chrono::system_clock::now());
}

} // namespace

WallClock::TimePoint WallClock::now() {
    const std::scoped_lock lock(g_mutex);
    return g_fixed ? *g_fixed : systemNow();
}

void WallClock::set(TimePoint t) {
    const std::scoped_lock lock(g_mutex);
    g_fixed = t;
}

void WallClock::advance(Duration d) {
    const std::scoped_lock lock(g_mutex);
    // Calls systemNow, not now(), because the mutex is already held and is not recursive. Reading
    // and writing under one lock lets two simultaneous advances both count.
    g_fixed = (g_fixed ? *g_fixed : systemNow()) + d;
}

void WallClock::useSystem() {
    const std::scoped_lock lock(g_mutex);
    g_fixed.reset();
}

LocalDateTime WallClock::toLocal(TimePoint t) {
    using namespace std::chrono;
    // Floor to whole seconds so instants before 1970 keep a non-negative microsecond part.
    const auto whole = floor<seconds>(t);
    const auto seconds = static_cast<std::time_t>(whole.time_since_epoch().count());
    // tzset picks up a `TZ` changed since the last call (tests switch zones).
    tzset();
    std::tm tm{};
    LocalDateTime local;
    if (localtime_r(&seconds, &tm) == nullptr) {
        // A failed conversion yields the default date, 1970-01-01 00:00:00.
        return local;
    }
    // tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    local.year = tm.tm_year + 1900;
    local.month = tm.tm_mon + 1;
    local.day = tm.tm_mday;
    local.hour = tm.tm_hour;
    local.minute = tm.tm_min;
    local.second = tm.tm_sec;
    // For t = -1 microsecond, whole is -1 second and this gives 999999.
    local.microsecond = static_cast<int>((t - whole).count());
    local.daylightSaving = tm.tm_isdst > 0;
    return local;
}

std::string WallClock::localText(TimePoint t) {
    const LocalDateTime local = toLocal(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day,
                  local.hour, local.minute, local.second);
    return text;
}

std::string WallClock::encode(TimePoint t) {
    return std::to_string(t.time_since_epoch().count());
}

std::optional<WallClock::TimePoint> WallClock::decode(std::string_view text) {
    using namespace std::chrono;
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // Checking the end refuses trailing characters: "12x" parses as 12 but stops before the x.
    if (text.empty() || error != std::errc{} || end != last) {
        return std::nullopt;
    }
    const TimePoint t{Duration{value}};
    const TimePoint earliest = time_point_cast<Duration>(sys_days{year{1} / January / 1});
    const TimePoint latest = time_point_cast<Duration>(sys_days{year{10000} / January / 1});
    // The range is half open: the first instant of year 1 passes, the first of year 10000 does
    // not.
    if (t < earliest || t >= latest) {
        return std::nullopt;
    }
    return t;
}

} // namespace engine
