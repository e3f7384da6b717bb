/*
 * Turns a command line into one glide measurement and reports it as text and, on request, as an
 * SVG plot. The arguments are all checked before the model is loaded; then measureGlidePolar does
 * the flying, and its result passes through the small formatters below. The plot is written before
 * the report, so when it cannot be written nothing of the report reaches out. Crashed glides are
 * named in the report but left out of the plot.
 */
#include "flight/tools/flight_polar_tool.hpp"

#include "flight/tools/glide_polar.hpp"
#include "flight/tools/svg_plot.hpp"
#include "platform/log.hpp"
#include "platform/quoted_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kex {

namespace {

constexpr std::string_view kName = "kexcity flight polar: ";
// A knot is 1852 m per hour, so 1 m/s is 3600 / 1852 = 1.944 kt and 35 m/s prints as 68.0 kt.
constexpr double kKnotsPerMps = 3600.0 / 1852.0;
constexpr double kFeetPerMetre = 1.0 / 0.3048;

// The figures in this text repeat the defaults of GlidePolarSettings by hand (0.40 to 0.80 by
// 0.025, 1500 m, 35 m/s, 40 s, 20 s, 0.01 per second), so a change there has to be made here too.
// The ranges for --flaps and --hz likewise repeat the checks in runFlightPolarTool.
constexpr std::string_view kHelp =
    "usage: kexcity flight polar FILE [--svg OUT.svg] [--flaps F] [--hz H]\n"
    "Measures the glide polar of the glTF model FILE (such as content/aircraft/trainer.gltf): for each\n"
    "elevator setting from 0.400 to 0.800 in steps of 0.025, the aircraft is released level 1500 m above\n"
    "flat ground at 35 m/s (68 kt) with the throttle at 0, glides 40 s to steady and is measured over the\n"
    "next 20 s. Each line gives the setting, the mean airspeed, the mean sink rate, the glide ratio\n"
    "(distance over height lost) and how far the airspeed still swings about its mean (a glide that has\n"
    "not steadied). Then the best glide, and the stall speed: the least airspeed with the power off while\n"
    "the elevator is brought slowly (0.01 per second) from neutral to its stop and held there.\n"
    "A content author tunes an aircraft's glide and stall with this one command.\n"
    "\n"
    "Options:\n"
    "  --svg FILE   the polar as an SVG plot: sink rate (m/s, down) against airspeed (m/s)\n"
    "  --flaps F    0 to 1 of the flaps' travel for every glide (default 0: clean)\n"
    "  --hz H       physics steps per second, 10 to 1000 (default 50)\n"
    "Units: m/s (kt and ft/min in brackets). Exit status: 0 measured, 2 bad arguments or a model that\n"
    "cannot be flown (one line).\n";

// Formats with a fixed number of decimals. NaN and infinity print as 0, and snprintf cuts text
// that would not fit the buffer.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
    std::string s = buf;
    // A small negative value can round to nothing but zeros: -0.04 with one decimal gives "-0.0",
    // which loses its sign here, while "-0.1" has another digit and keeps it.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) {
        s.erase(0, 1);
    }
    return s;
}

std::string speed(double mps) {
    return fixed(mps, 1) + " m/s (" + fixed(mps * kKnotsPerMps, 1) + " kt)";
}

// Feet per second times 60 gives feet per minute: 1.5 m/s prints as "1.50 m/s (295 ft/min)".
std::string sink(double mps) {
    return fixed(mps, 2) + " m/s (" + fixed(mps * kFeetPerMetre * 60.0, 0) + " ft/min)";
}

// Accepts text only when the whole of it is one finite number: "50x" stops before the end, and
// "inf" and "nan" parse but fail the last test. out may already be overwritten when this returns
// false, so a caller must not go on with it.
bool parseFloat(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return !text.empty() && r.ec == std::errc{} && r.ptr == end && std::isfinite(out);
}

/// The polar as a small SVG document: sink rate downward against airspeed, one point per glide.
std::string polarSvg(const GlidePolar& polar, const std::string& title) {
    // The margins leave a plot area of 720 - 80 - 30 = 610 by 480 - 60 - 60 = 360 units for the
    // curve; titles, tick numbers and axis labels sit in the margins.
    constexpr double kWidth = 720;
    constexpr double kHeight = 480;
    constexpr double kLeft = 80;
    constexpr double kRight = 30;
    constexpr double kTop = 60;
    constexpr double kBottom = 60;
    double vMin = 1e9;
    double vMax = -1e9;
    // Starting at 0.5 makes the rounded axis at least 1 m/s long, so y() never divides by zero,
    // even when no glide sinks.
    double sMax = 0.5;
    for (const GlidePoint& p : polar.points) {
        if (p.crashed) {
            continue;
        }
        vMin = std::min(vMin, static_cast<double>(p.airspeed));
        vMax = std::max(vMax, static_cast<double>(p.airspeed));
        sMax = std::max(sMax, static_cast<double>(p.sinkRate));
    }
    // The limits are still crossed when every glide crashed or there were none; any ordinary range
    // then serves for drawing the empty axes.
    if (vMin > vMax) {
        vMin = 0;
        vMax = 1;
    }
    // The stall speed counts towards the lower end so that its line does not fall left of the
    // axis. Airspeeds from 22 to 41 with a stall at 18.5 give an axis from 15 to 45.
    vMin = std::floor(std::min(vMin, static_cast<double>(polar.stallSpeed)) / 5.0) * 5.0;
    // The comparison still sees vMax before rounding. It holds when the whole range is a single
    // multiple of 5, such as 30 to 30; the extra 5 makes that 30 to 35 and keeps x() from dividing
    // by zero.
    vMax = std::ceil(vMax / 5.0) * 5.0 + (vMax == vMin ? 5.0 : 0.0);
    sMax = std::ceil(sMax);
    // Maps vMin to 80 and vMax to 690. In y() a larger sink lies lower on the page, since SVG's y
    // grows downward: 0 maps to 60 and sMax to 420.
    const auto x = [&](double v) { return kLeft + (v - vMin) / (vMax - vMin) * (kWidth - kLeft - kRight); };
    const auto y = [&](double s) { return kTop + s / sMax * (kHeight - kTop - kBottom); };
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << kWidth << "\" height=\""
        << kHeight << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << kWidth / 2 << "\" y=\"24\" text-anchor=\"middle\" font-size=\"15\">"
        << svgText(title) << "</text>\n"
        << "<text x=\"" << kWidth / 2 << "\" y=\"42\" text-anchor=\"middle\">idle glides, sink rate against "
        << "airspeed; best glide ratio " << fixed(polar.best ? polar.points[*polar.best].glideRatio : 0.0, 1)
        << ", stall " << fixed(polar.stallSpeed, 1) << " m/s</text>\n";
    // The data attributes record the axis range in its own unit, so a position in the plot can be
    // turned back into a value.
    svg << "<g class=\"axis\" data-label=\"airspeed (m/s)\" data-min=\"" << vMin << "\" data-max=\"" << vMax
        << "\">\n";
    for (double v = vMin; v <= vMax + 1e-9; v += 5.0) {
        svg << "<line x1=\"" << x(v) << "\" y1=\"" << kTop << "\" x2=\"" << x(v) << "\" y2=\""
            << kHeight - kBottom << "\" stroke=\"#ddd\"/><text x=\"" << x(v) << "\" y=\""
            << kHeight - kBottom + 16 << "\" text-anchor=\"middle\">" << fixed(v, 0) << "</text>\n";
    }
    svg << "<text x=\"" << (kLeft + kWidth - kRight) / 2 << "\" y=\"" << kHeight - 16
        << "\" text-anchor=\"middle\">airspeed (m/s)</text>\n</g>\n";
    svg << "<g class=\"axis\" data-label=\"sink rate (m/s)\" data-min=\"0\" data-max=\"" << sMax << "\">\n";
    for (double s = 0; s <= sMax + 1e-9; s += 1.0) {
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << y(s) << "\" x2=\"" << kWidth - kRight << "\" y2=\""
            << y(s) << "\" stroke=\"#ddd\"/><text x=\"" << kLeft - 8 << "\" y=\"" << y(s) + 4
            << "\" text-anchor=\"end\">" << fixed(s, 0) << "</text>\n";
    }
    svg << "<text x=\"20\" y=\"" << (kTop + kHeight - kBottom) / 2
        << "\" text-anchor=\"middle\" transform=\"rotate(-90 20 " << (kTop + kHeight - kBottom) / 2
        << ")\">sink rate (m/s, down)</text>\n</g>\n";
    svg << "<polyline class=\"series\" data-name=\"sink rate\" fill=\"none\" stroke=\"#1f77b4\" "
           "stroke-width=\"2\" "
           "points=\"";
    // The points are joined in the order of the elevator sweep, not sorted by airspeed. A glide
    // that climbs has a negative sink rate and is drawn on the zero line, inside the plot area.
    for (const GlidePoint& p : polar.points) {
        if (!p.crashed) {
            svg << x(p.airspeed) << ',' << y(std::max(0.0f, p.sinkRate)) << ' ';
        }
    }
    svg << "\"/>\n";
    svg << "<line x1=\"" << x(polar.stallSpeed) << "\" y1=\"" << kTop << "\" x2=\"" << x(polar.stallSpeed)
        << "\" y2=\"" << kHeight - kBottom << "\" stroke=\"#d62728\" stroke-dasharray=\"4 3\"/>"
        << "<text x=\"" << x(polar.stallSpeed) + 4 << "\" y=\"" << kTop + 14
        << "\" fill=\"#d62728\">stall</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

} // namespace

// Reads the arguments from left to right; the first --help or the first error ends the call.
int runFlightPolarTool(std::span<const std::string_view> argv, std::ostream& out, std::ostream& err) {
    std::string file;
    std::string svgFile;
    GlidePolarSettings settings;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            out << kHelp;
            return 0;
        }
        // Checked once for the three options that take a value, so that each argv[++i] below stays
        // inside the span.
        const bool takesValue = a == "--svg" || a == "--flaps" || a == "--hz";
        if (takesValue && i + 1 >= argv.size()) {
            err << kName << a << " needs a value\n";
            return 2;
        }
        if (a == "--svg") {
            svgFile = std::string(argv[++i]);
            // An empty svgFile means "no plot" further down, so an empty name has to be refused
            // here.
            if (svgFile.empty()) {
                err << kName << "--svg takes a file name\n";
                return 2;
            }
        } else if (a == "--flaps") {
            // NaN would slip through both range comparisons; parseFloat has already refused it.
            if (!parseFloat(argv[++i], settings.flaps) || settings.flaps < 0.0f || settings.flaps > 1.0f) {
                err << kName << "--flaps takes a number from 0 to 1\n";
                return 2;
            }
        } else if (a == "--hz") {
            if (!parseFloat(argv[++i], settings.hz) || settings.hz < 10.0f || settings.hz > 1000.0f) {
                err << kName << "--hz takes a number of physics steps per second from 10 to 1000\n";
                return 2;
            }
        } else if (!a.empty() && a[0] == '-') {
            // A lone "-" ends up here too: it does not stand for standard input.
            err << kName << "unknown option '" << engine::escapedLine(a, 80) << "' (--help lists them)\n";
            return 2;
        } else if (file.empty()) {
            // An empty argument leaves file empty and so ends in the "no model file" error below.
            file = std::string(a);
        } else {
            err << kName << "only one model file at a time\n";
            return 2;
        }
    }
    if (file.empty()) {
        err << kName << "no model file given (--help shows how to call it)\n";
        return 2;
    }
    // Comparing resolved paths catches two spellings of one file, such as "a.gltf" and "./a.gltf",
    // before the plot overwrites the model. The weak form also accepts an output that does not
    // exist yet.
    if (!svgFile.empty() &&
        std::filesystem::weakly_canonical(svgFile) == std::filesystem::weakly_canonical(file)) {
        err << kName << "--svg names the model file; choose another output\n";
        return 2;
    }
    // Done before the model loads, so that log lines do not mix with the report. The console is
    // not switched on again here.
    engine::Log::setConsoleEnabled(false);
    engine::LogCapture quiet;
    const engine::Result<GlidePolar> measured = measureGlidePolar(file, settings);
    if (!measured) {
        err << kName << measured.error() << "\n";
        return 2;
    }
    // A reference into measured, which has to live until the report is complete.
    const GlidePolar& polar = measured.value();
    if (!svgFile.empty()) {
        // Opened only after a successful measurement, so a failed one leaves an earlier plot as it
        // was.
        std::ofstream svg(svgFile, std::ios::binary | std::ios::trunc);
        svg << polarSvg(polar, std::filesystem::path(file).filename().string() + ": glide polar");
        // A stream that failed to open or write stays failed, so this one test covers the opening,
        // the writing and the flush.
        if (!svg.flush()) {
            err << kName << engine::quotedText(svgFile, 200) << ": cannot be written\n";
            return 2;
        }
    }
    out << "glide polar: " << file << ", throttle 0, flaps " << fixed(settings.flaps, 2) << ", released at "
        << fixed(settings.startAltitude, 0) << " m and " << speed(settings.startSpeed) << "\n";
    for (const GlidePoint& p : polar.points) {
        out << "elevator " << fixed(p.elevator, 3) << ": ";
        // A glide that ended within the measuring window holds averages of a part of it; they are
        // not printed.
        if (p.crashed) {
            out << "reached the ground before it was measured\n";
            continue;
        }
        out << "airspeed " << speed(p.airspeed) << ", sink " << sink(p.sinkRate) << ", glide ratio "
            << fixed(p.glideRatio, 1) << ", airspeed swing " << fixed(p.airspeedSwing, 1) << " m/s\n";
    }
    if (polar.best) {
        const GlidePoint& b = polar.points[*polar.best];
        out << "best glide: ratio " << fixed(b.glideRatio, 1) << " at " << speed(b.airspeed) << ", elevator "
            << fixed(b.elevator, 3) << "\n";
    } else {
        out << "best glide: none (no setting glided)\n";
    }
    out << "stall speed (power off, elevator slowly to its stop): " << speed(polar.stallSpeed) << "\n";
    return 0;
}

} // namespace kex
