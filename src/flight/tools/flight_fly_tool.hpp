#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kex {

class GAircraftController;
struct FlightSample;
struct FlightSummary;

/// One line of the fly tool's summary, printed as "label: text".
struct SummaryLine {
    std::string label;
    std::string text;
};

/// The summary of a flight in the order it prints: lift-off, 15 m, time on the ground, climb rates,
/// maxima, attitude, touchdowns, crash, the end. Every number in fixed notation with its unit. New
/// measurements add lines here.
[[nodiscard]] std::vector<SummaryLine> flightSummaryLines(const FlightSummary& summary,
                                                          const FlightSample& end);

/// The autopilot's lines of the summary: its mode and its last status line.
[[nodiscard]] std::vector<SummaryLine> autopilotSummaryLines(const GAircraftController& controller);

/// `kexcity flight fly FILE [options]`: flies the glTF model FILE headless over a flat ground at sea level
/// (see HeadlessFlight) with constant controls and an optional timed-input file, prints the summary, and
/// writes telemetry (--csv) and a plot (--plot) only after a successful flight. `--help` documents every
/// option, the timed-input format and the telemetry columns. Returns 0, or 2 after one error line on err.
int runFlightFlyTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
