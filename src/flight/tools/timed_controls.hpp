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
};

enum class FlightChannel : std::uint8_t { throttle, elevator, ailerons, rudder, flaps, gear, brakes };
inline constexpr std::array<std::string_view, 7> kFlightChannelNames{
    "throttle", "elevator", "ailerons", "rudder", "flaps", "gear", "brakes"};

/// The channel of that name (as in kFlightChannelNames), if any.
[[nodiscard]] std::optional<FlightChannel> flightChannelFromName(std::string_view name);
/// The channel's field in c.
[[nodiscard]] float& controlOf(FlightControls& c, FlightChannel channel);
/// Lowest and highest value the channel takes.
[[nodiscard]] float controlMin(FlightChannel channel);
[[nodiscard]] float controlMax(FlightChannel channel);

/// Controls that change over time, read from a small CSV file:
///
///     time,throttle,elevator
///     0,1,0.5
///     12,,0.62
///     40,0,
///
/// The header names "time" and then any of the channels (each at most once). Each row gives a time in
/// seconds (not before the previous row's) and, per channel, a value in the channel's range or an empty
/// cell that leaves it as it is. A row's values hold from its time until a later row changes them; there is
/// no blending between rows. Blank lines and lines starting with '#' are skipped.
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
