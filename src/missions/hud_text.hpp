#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The text forms the gameplay HUD and its screens print.
namespace kex::hud {

/// A time in seconds, rounded to whole milliseconds, as "HHh MMm SSs" with the hours wrapping at 24.
/// A time that no time span can hold (NaN, infinite, too many milliseconds) prints as zero.
[[nodiscard]] std::string ClockText(double seconds);
/// The offer's riding clock, "HH: MM: SS:".
[[nodiscard]] std::string RidingClockText(double seconds);
/// The offer's killing clock, "HH: MM: SS".
[[nodiscard]] std::string KillingClockText(double seconds);
/// One decimal, rounded half away from zero, then the letter f: 1.5 shows as "1.5f".
[[nodiscard]] std::string SensitivityText(float value);
/// "$" followed by the amount.
[[nodiscard]] std::string RewardText(int amount);
/// Bytes of the UTF-8 code point that starts at text[at] (1 for a stray or cut byte), so a
/// typewriter stepping by it never shows half a character.
[[nodiscard]] std::size_t CodePointLength(std::string_view text, std::size_t at);

} // namespace kex::hud
