#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kex {

/// The controls the flight tool writes into an aircraft's channels, in the channels' own ranges.
struct FlightControls {
    float throttle{0};    ///< 0 to 1; up to 2 in the afterburner range, down to -1 in reverse
    float elevator{0.5f}; ///< 0 to 1, 0.5 neutral; above 0.5 the pilot pulls back
    float ailerons{0.5f}; ///< 0 to 1, 0.5 neutral; above 0.5 rolls right
    float rudder{0.5f};   ///< 0 to 1, 0.5 neutral; above 0.5 yaws right
    float flaps{0};       ///< 0 to 1 of full travel
    float gear{1};        ///< 1 down, 0 up
    float brakes{0};      ///< 0 to 1
    // What the pilot does with the pointer and the fire button, fed to the game's input as a player's
    // would be (the autopilot's pointer modes and the guns read them from there).
    float pointerX{0.5f}; ///< 0 at the screen's left edge to 1 at its right
    float pointerY{0.5f}; ///< 0 at the screen's bottom to 1 at its top
    float button{0};      ///< the primary pointer button: 1 held, 0 released
    float fire{0};        ///< the on-screen fire button "Fire1": 1 held, 0 released
};

enum class FlightChannel : std::uint8_t {
    throttle,
    elevator,
    ailerons,
    rudder,
    flaps,
    gear,
    brakes,
    pointer_x,
    pointer_y,
    button,
    fire
};
inline constexpr std::array<std::string_view, 11> kFlightChannelNames{
    "throttle", "elevator",  "ailerons",  "rudder", "flaps", "gear",
    "brakes",   "pointer_x", "pointer_y", "button", "fire"};

/// The channel of that name (as in kFlightChannelNames), if any.
[[nodiscard]] std::optional<FlightChannel> flightChannelFromName(std::string_view name);
/// The channel's field in c.
[[nodiscard]] float& controlOf(FlightControls& c, FlightChannel channel);
/// Lowest and highest value the channel takes.
[[nodiscard]] float controlMin(FlightChannel channel);
[[nodiscard]] float controlMax(FlightChannel channel);
/// Whether the channel is a button, taking only 0 (released) or 1 (held).
[[nodiscard]] bool controlIsButton(FlightChannel channel);
/// The channel's range as a reader is told it: "from 0 to 1", "from -1 to 2" or "0 or 1".
[[nodiscard]] std::string_view controlRangeText(FlightChannel channel);

/// Controls that change over time, read from a small CSV file:
///
///     time,throttle,elevator
///     0,1,0.5
///     12,,0.62
///     40,0,
///
/// The header names "time" and then any of the channels (each at most once). Each row gives a time in
/// seconds (not before the previous row's) and, per channel, a value in the channel's range (0 or 1 for
/// the buttons) or an empty cell that leaves it as it is. A row's values hold from its time until a later row
/// changes them; there is no blending between rows. Blank lines and lines starting with '#' are skipped.
class TimedControls {
  public:
    struct Row {
        double seconds{0};
        std::vector<std::pair<FlightChannel, float>> values;
    };
    struct ParseResult;

    [[nodiscard]] static ParseResult parse(std::string_view text);

    /// Writes the values of every row due by `seconds` that has not been applied yet, in order.
    void applyDue(double seconds, FlightControls& controls);
    [[nodiscard]] const std::vector<Row>& rows() const { return m_rows; }

  private:
    std::vector<Row> m_rows;
    std::size_t m_next{0};
};

/// The controls read from text, or the first error ("line 3: ...").
struct TimedControls::ParseResult {
    TimedControls controls;
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

} // namespace kex
