/*
 * Formats the numbers and text steps shown on the HUD. The three clock forms share clockParts for
 * splitting a time and twoDigits for padding, and differ just in their separators. The remaining
 * functions stand alone and keep no state.
 */
#include "missions/hud_text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace kex::hud {

namespace {

struct ClockParts {
    long long hours{0};
    long long minutes{0};
    long long seconds{0};
};

// For 90061.5 seconds the total is 90061 whole seconds, giving 25 hours wrapped to 1, then 1
// minute and 1 second.
ClockParts clockParts(double seconds) {
    const double ms = std::round(seconds * 1000.0);
    // A time span holds whole milliseconds in 64 bits; beyond that (or NaN) there is no value to show.
    constexpr double kLimit = 9.2e18;
    // This test must come before the cast below, since converting an out-of-range double to an
    // integer is undefined.
    if (!std::isfinite(ms) || std::fabs(ms) >= kLimit) {
        return {};
    }
    const auto total = static_cast<long long>(ms) / 1000;
    // Components keep the sign of the span, as a negative time span's do.
    return {(total / 3600) % 24, (total / 60) % 60, total % 60};
}

// The sign goes before the padding, so -65 seconds gives the parts 00, -01 and -05.
std::string twoDigits(long long v) {
    char buf[32];
    if (v < 0) {
        std::snprintf(buf, sizeof buf, "-%02lld", -v);
    } else {
        std::snprintf(buf, sizeof buf, "%02lld", v);
    }
    return buf;
}

} // namespace

std::string ClockText(double seconds) {
    const ClockParts p = clockParts(seconds);
    return twoDigits(p.hours) + "h " + twoDigits(p.minutes) + "m " + twoDigits(p.seconds) + "s";
}

std::string RidingClockText(double seconds) {
    const ClockParts p = clockParts(seconds);
    return twoDigits(p.hours) + ": " + twoDigits(p.minutes) + ": " + twoDigits(p.seconds) + ":";
}

std::string KillingClockText(double seconds) {
    const ClockParts p = clockParts(seconds);
    return twoDigits(p.hours) + ": " + twoDigits(p.minutes) + ": " + twoDigits(p.seconds);
}

std::string SensitivityText(float value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "NaNf" : (value > 0 ? "Infinityf" : "-Infinityf");
    }
    // Round on the decimal value so 0.25 becomes 0.3, not the binary neighbour's 0.2.
    const double tenths = std::round(static_cast<double>(value) * 10.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
    std::string text = buf;
    // A small negative such as -0.04 rounds to negative zero, which would print with a minus sign.
    if (text == "-0.0") {
        text = "0.0";
    }
    return text + "f";
}

std::string RewardText(int amount) {
    return "$" + std::to_string(amount);
}

// Returns 0 at or past the end, so a stepping loop must stop there itself. For the bytes C3 A9 it
// gives 2 at the first byte and 1 at the second, which matches no lead pattern.
std::size_t CodePointLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if ((lead & 0xE0u) == 0xC0u) {
        length = 2;
    } else if ((lead & 0xF0u) == 0xE0u) {
        length = 3;
    } else if ((lead & 0xF8u) == 0xF0u) {
        length = 4;
    }
    if (at + length > text.size()) {
        return 1;
    }
    // Each following byte must have the form 10xxxxxx; otherwise the lead byte is stepped over
    // alone.
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0u) != 0x80u) {
            return 1;
        }
    }
    return length;
}

} // namespace kex::hud
