#include "flight/tools/flight_fly_tool.hpp"

#include "flight/tools/headless_flight.hpp"
#include "flight/tools/timed_controls.hpp"
#include "platform/log.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace kex {

namespace {

constexpr std::string_view kUsage =
    "usage: kexcity flight fly FILE [--seconds S] [--hz H] [--throttle T] [--elevator E] [--ailerons A]\n"
    "                          [--rudder R] [--flaps F] [--gear G] [--brakes B] [--input TIMED.csv]\n"
    "                          [--csv OUT.csv]\n";
constexpr std::string_view kName = "kexcity flight fly: ";

constexpr double kKnotsPerMps = 3600.0 / 1852.0;
constexpr double kFeetPerMetre = 1.0 / 0.3048;

bool parseFloat(std::string_view text, float& out) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc{} && r.ptr == end && std::isfinite(out);
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

/// Shortest text that reads back as the same float: telemetry keeps every bit.
std::string exact(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string exact(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void writeRow(std::ostream& csv, const FlightSample& s) {
    csv << exact(s.time) << ',' << exact(s.position.x) << ',' << exact(s.position.y) << ','
        << exact(s.position.z) << ',' << exact(s.altitude) << ',' << exact(s.airspeed) << ','
        << exact(s.climb) << ',' << exact(s.pitch) << ',' << exact(s.roll) << ',' << exact(s.heading) << ','
        << exact(s.revolutions) << ',' << exact(s.throttle) << ',' << (s.onGround ? 1 : 0) << ','
        << (s.crashed ? 1 : 0) << '\n';
}

void printSummary(std::ostream& out, const FlightSummary& s, double seconds) {
    // A helicopter on skids lifts off when they leave the ground.
    const std::string_view liftOff = s.onSkids ? "skids left the ground: " : "lift-off: ";
    if (s.liftOffTime) {
        out << liftOff << fixed(*s.liftOffTime, 2) << " s, " << fixed(s.liftOffDistance, 1) << " m ("
            << fixed(s.liftOffDistance * kFeetPerMetre, 0) << " ft) along the ground, airspeed "
            << fixed(s.liftOffAirspeed, 1) << " m/s (" << fixed(s.liftOffAirspeed * kKnotsPerMps, 1)
            << " kt)\n";
    } else {
        out << liftOff << "not reached\n";
    }
    if (s.clearTime) {
        out << "15 m (50 ft) above the ground: " << fixed(*s.clearTime, 2) << " s, "
            << fixed(s.clearDistance, 1) << " m (" << fixed(s.clearDistance * kFeetPerMetre, 0)
            << " ft) along the ground\n";
    } else {
        out << "15 m (50 ft) above the ground: not reached\n";
    }
    if (s.climbAt60) {
        out << "climb rate at 60 s: " << fixed(*s.climbAt60, 2) << " m/s ("
            << fixed(*s.climbAt60 * kFeetPerMetre * 60.0, 0) << " ft/min)\n";
    } else {
        out << "climb rate at 60 s: not reached (the flight lasts " << fixed(seconds, 1) << " s)\n";
    }
    out << "maximum altitude: " << fixed(s.maxAltitude, 1) << " m ("
        << fixed(s.maxAltitude * kFeetPerMetre, 0) << " ft) above the ground\n";
    out << "maximum airspeed: " << fixed(s.maxAirspeed, 1) << " m/s ("
        << fixed(s.maxAirspeed * kKnotsPerMps, 1) << " kt)\n";
    if (s.crashTime) {
        out << "crashed: yes, at " << fixed(*s.crashTime, 2) << " s\n";
    } else {
        out << "crashed: no\n";
    }
}

} // namespace

int runFlightFlyTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    std::string file;
    std::string inputFile;
    std::string csvFile;
    float seconds = 60.0f;
    float hz = 50.0f;
    FlightControls controls;

    struct ControlOption {
        std::string_view option;
        FlightChannel channel;
    };
    constexpr ControlOption kControlOptions[] = {
        {"--throttle", FlightChannel::throttle}, {"--elevator", FlightChannel::elevator},
        {"--ailerons", FlightChannel::ailerons}, {"--rudder", FlightChannel::rudder},
        {"--flaps", FlightChannel::flaps},       {"--gear", FlightChannel::gear},
        {"--brakes", FlightChannel::brakes},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        const bool hasValue = i + 1 < args.size();
        const std::string_view value = hasValue ? args[i + 1] : std::string_view{};
        bool known = false;
        for (const ControlOption& c : kControlOptions) {
            if (a != c.option) {
                continue;
            }
            known = true;
            float v = 0.0f;
            if (!hasValue || !parseFloat(value, v) || v < controlMin(c.channel) ||
                v > controlMax(c.channel)) {
                err << kName << a << " takes a number from "
                    << (c.channel == FlightChannel::throttle ? "-1 to 2" : "0 to 1") << "\n";
                return 2;
            }
            controlOf(controls, c.channel) = v;
            ++i;
        }
        if (known) {
            continue;
        }
        if (a == "--seconds") {
            if (!hasValue || !parseFloat(value, seconds) || !(seconds > 0.0f) || seconds > 3600.0f) {
                err << kName << "--seconds takes a duration above 0 and up to 3600 seconds\n";
                return 2;
            }
            ++i;
        } else if (a == "--hz") {
            if (!hasValue || !parseFloat(value, hz) || hz < 10.0f || hz > 1000.0f) {
                err << kName << "--hz takes a number of physics steps per second from 10 to 1000\n";
                return 2;
            }
            ++i;
        } else if (a == "--input" || a == "--csv") {
            if (!hasValue || value.empty()) {
                err << kName << a << " takes a file name\n";
                return 2;
            }
            (a == "--input" ? inputFile : csvFile) = std::string(value);
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            err << kName << "unknown option '" << a << "' (--help lists them)\n";
            return 2;
        } else if (file.empty()) {
            file = std::string(a);
        } else {
            err << kName << "only one model file can be flown at a time\n";
            return 2;
        }
    }
    if (file.empty()) {
        err << kName << "no model file given (--help shows how to call it)\n";
        return 2;
    }

    std::optional<TimedControls> timed;
    if (!inputFile.empty()) {
        std::ifstream in(inputFile, std::ios::binary);
        if (!in) {
            err << kName << inputFile << ": cannot be read\n";
            return 2;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto parsed = TimedControls::parse(text);
        if (!parsed.ok()) {
            err << kName << inputFile << ": " << parsed.error << "\n";
            return 2;
        }
        timed = std::move(parsed.controls);
    }
    std::ofstream csv;
    if (!csvFile.empty()) {
        csv.open(csvFile, std::ios::binary | std::ios::trunc);
        if (!csv) {
            err << kName << csvFile << ": cannot be written\n";
            return 2;
        }
        csv << "time_s,x_m,y_m,z_m,altitude_m,airspeed_mps,climb_mps,pitch_deg,roll_deg,heading_deg,"
               "revolutions_rpm,throttle,on_ground,crashed\n";
    }

    // Log lines (an importer's warnings, a crash) would interleave with the summary: keep them out.
    engine::Log::setConsoleEnabled(false);
    engine::LogCapture quiet;
    std::string error;
    std::unique_ptr<HeadlessFlight> flight = HeadlessFlight::load(file, hz, error);
    if (!flight) {
        err << kName << error << "\n";
        return 2;
    }
    const auto steps =
        static_cast<long>(std::llround(static_cast<double>(seconds) * static_cast<double>(hz)));
    long lastRow = -1;
    for (long n = 1; n <= steps; ++n) {
        if (timed) {
            timed->applyDue(static_cast<double>(n - 1) / static_cast<double>(hz), controls);
        }
        flight->step(controls);
        quiet.clear();
        // Telemetry at 10 Hz: the first step at or after each tenth of a second.
        const auto row =
            static_cast<long>(std::floor(static_cast<double>(n) * 10.0 / static_cast<double>(hz) + 1e-9));
        if (csv.is_open() && row > lastRow) {
            writeRow(csv, flight->sample());
            lastRow = row;
        }
    }
    if (csv.is_open()) {
        csv.flush();
        if (!csv) {
            err << kName << csvFile << ": writing failed\n";
            return 2;
        }
    }
    out << "flight: " << file << ", " << fixed(seconds, 1) << " s at " << fixed(hz, 0)
        << " steps per second\n";
    printSummary(out, flight->summary(), flight->time());
    return 0;
}

} // namespace kex
