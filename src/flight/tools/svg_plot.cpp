/*
 * Writes sampled series as an SVG chart straight to a stream, from the top down. One time mapping
 * is worked out first and shared by every panel and the time axis, so a moment has the same x
 * everywhere. Each panel then takes a tick range from its own finite values, maps values to
 * heights with it, and draws its grid, lines, legend and markers in that order. No state is kept
 * between calls.
 */
#include "flight/tools/svg_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace kex {

namespace {

// Lengths in SVG user units. The plot area is 960 - 80 - 190 = 690 wide whatever the data; the
// height grows with the panels, two of them giving 64 + 2 * 150 + 26 + 48 = 438.
constexpr double kWidth = 960;
constexpr double kLeft = 80;   // room for the value labels
constexpr double kRight = 190; // room for the legend
constexpr double kTop = 64;    // the titles
constexpr double kPanelHeight = 150;
constexpr double kPanelGap = 26;
constexpr double kBottom = 48; // the time axis labels

/// Fixed notation; never "-0".
std::string num(double v, int decimals = 2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // At two decimals -0.001 prints as "-0.00", which holds nothing but these characters and loses
    // its sign; "-0.01" holds a 1 and keeps it.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') {
        s.erase(0, 1);
    }
    return s;
}

/// A round step that cuts [lo, hi] into about `parts` pieces.
double niceStep(double span, int parts) {
    // The span must be above zero for the logarithm. A span of 130 in 4 parts gives raw 32.5 and
    // power 10, and the first multiple that reaches it is 5, so the step is 50.
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (raw <= m * power) {
            return m * power;
        }
    }
    return 10.0 * power;
}

// Panels round both ends to multiples of the step, while the time axis keeps its exact ends. The
// defaults serve a panel with nothing finite to show.
struct Range {
    double lo{0};
    double hi{1};
    double step{0.25};
};

/// The finite values' range widened to round ticks; a flat line gets a band around it.
Range rangeOf(const PlotPanel& panel) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const PlotSeries& s : panel.series) {
        for (const double v : s.values) {
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
    // Still infinite means that no finite value was found.
    if (!std::isfinite(lo)) {
        return {};
    }
    // A zero span would break the step's logarithm and the division in yOf. A flat 50 becomes 45
    // to 55, a flat 0 becomes -1 to 1.
    if (hi - lo < 1e-9) {
        const double pad = std::max(1.0, std::fabs(hi) * 0.1);
        lo -= pad;
        hi += pad;
    }
    // Values from 0.3 to 9.2 get a step of 2.5 and an axis from 0 to 10. What the tolerance below
    // leaves just outside the axis is clamped to its edge when drawn.
    Range r;
    r.step = niceStep(hi - lo, 4);
    // A value a hair past a tick (a settled -0.0001 m) does not open a whole step.
    r.lo = std::floor(lo / r.step + 1e-3) * r.step;
    r.hi = std::ceil(hi / r.step - 1e-3) * r.step;
    return r;
}

/// Enough decimals to tell the ticks apart (0.25 needs two).
int decimalsFor(double step) {
    int d = 0;
    // Shifts the step left until it is whole within a small tolerance: 0.25 becomes 2.5, then 25,
    // so two decimals. The cap of six ends the loop for finer steps.
    while (d < 6 && std::fabs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-6) {
        ++d;
    }
    return d;
}

} // namespace

std::string svgText(std::string_view text) {
    std::string out;
    // Going byte by byte keeps UTF-8 intact, since the bytes of its longer characters are 0x80 or
    // more; the unsigned cast below stops them from counting as control characters. A newline
    // becomes "?".
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // XML 1.0 allows no other control characters.
            out += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? '?' : c;
        }
    }
    return out;
}

void writeSvgPlot(std::ostream& out, const PlotData& plot) {
    const double plotWidth = kWidth - kLeft - kRight;
    const auto panels = static_cast<double>(plot.panels.size());
    // The panel count is already a double, so with no panels the subtraction gives -1, not a huge
    // unsigned number, and max turns it into no gaps.
    const double height = kTop + panels * kPanelHeight + std::max(0.0, panels - 1) * kPanelGap + kBottom;
    // Flights start at 0 s; the first sample comes a step later.
    const double t0 = plot.times.empty() ? 0.0 : std::min(0.0, plot.times.front());
    double t1 = plot.times.empty() ? 1.0 : plot.times.back();
    // Without this, a lone sample at 0 s would make xOf divide by zero.
    if (t1 - t0 < 1e-9) {
        t1 = t0 + 1.0;
    }
    const Range timeRange{t0, t1, niceStep(t1 - t0, 10)};
    const auto xOf = [&](double t) { return kLeft + (t - t0) / (t1 - t0) * plotWidth; };

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << num(kWidth, 0)
        << "\" height=\"" << num(height, 0) << "\" viewBox=\"0 0 " << num(kWidth, 0) << ' ' << num(height, 0)
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << num(kLeft, 0) << "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">"
        << svgText(plot.title) << "</text>\n"
        << "<text x=\"" << num(kLeft, 0) << "\" y=\"44\" fill=\"#444\">" << svgText(plot.subtitle)
        << "</text>\n";

    for (std::size_t p = 0; p < plot.panels.size(); ++p) {
        const PlotPanel& panel = plot.panels[p];
        const double top = kTop + static_cast<double>(p) * (kPanelHeight + kPanelGap);
        const double bottom = top + kPanelHeight;
        const Range r = rangeOf(panel);
        // SVG's y grows downward, hence the subtraction from the bottom: 2.5 on an axis from 0 to
        // 10 sits 37.5 above it. NaN fails the comparison with 0 and goes to the lower edge, like
        // minus infinity.
        const auto yOf = [&](double v) {
            if (!std::isfinite(v)) {
                v = v > 0 ? r.hi : r.lo;
            }
            return bottom - (std::clamp(v, r.lo, r.hi) - r.lo) / (r.hi - r.lo) * kPanelHeight;
        };
        out << "<g class=\"axis\" data-label=\"" << svgText(panel.axisLabel) << "\" data-min=\""
            << num(r.lo, 6) << "\" data-max=\"" << num(r.hi, 6) << "\">\n"
            << "<rect x=\"" << num(kLeft) << "\" y=\"" << num(top) << "\" width=\"" << num(plotWidth)
            << "\" height=\"" << num(kPanelHeight) << "\" fill=\"none\" stroke=\"#888\"/>\n";
        const int decimals = decimalsFor(r.step);
        // The slack keeps the top grid line when the repeated additions end slightly above r.hi.
        for (double v = r.lo; v <= r.hi + r.step * 1e-6; v += r.step) {
            const double y = yOf(v);
            out << "<line x1=\"" << num(kLeft) << "\" y1=\"" << num(y) << "\" x2=\"" << num(kLeft + plotWidth)
                << "\" y2=\"" << num(y) << "\" stroke=\"#e4e4e4\"/>\n"
                << "<text x=\"" << num(kLeft - 6) << "\" y=\"" << num(y + 4) << "\" text-anchor=\"end\">"
                << num(v, decimals) << "</text>\n";
        }
        out << "<text transform=\"translate(" << num(16) << ' ' << num((top + bottom) / 2)
            << ") rotate(-90)\" text-anchor=\"middle\">" << svgText(panel.axisLabel) << "</text>\n"
            << "</g>\n";
        for (std::size_t i = 0; i < panel.series.size(); ++i) {
            const PlotSeries& s = panel.series[i];
            out << "<polyline class=\"series\" data-name=\"" << svgText(s.name)
                << "\" fill=\"none\" stroke=\"" << svgText(s.color) << "\" stroke-width=\"1.5\" points=\"";
            // The two lists may differ in length; only the pairs both can supply are drawn.
            const std::size_t n = std::min(s.values.size(), plot.times.size());
            for (std::size_t k = 0; k < n; ++k) {
                out << (k ? " " : "") << num(xOf(plot.times[k])) << ',' << num(yOf(s.values[k]));
            }
            const double ly = top + 14 + static_cast<double>(i) * 16;
            out << "\"/>\n<line x1=\"" << num(kLeft + plotWidth + 12) << "\" y1=\"" << num(ly - 4)
                << "\" x2=\"" << num(kLeft + plotWidth + 32) << "\" y2=\"" << num(ly - 4) << "\" stroke=\""
                << svgText(s.color) << "\" stroke-width=\"2\"/>\n<text x=\"" << num(kLeft + plotWidth + 38)
                << "\" y=\"" << num(ly) << "\">" << svgText(s.name) << "</text>\n";
        }
        for (std::size_t k = 0; k < plot.markers.size(); ++k) {
            const PlotMarker& m = plot.markers[k];
            if (m.time < t0 || m.time > t1) {
                continue;
            }
            const double x = xOf(m.time);
            out << "<line class=\"marker\" x1=\"" << num(x) << "\" y1=\"" << num(top) << "\" x2=\"" << num(x)
                << "\" y2=\"" << num(bottom) << "\" stroke=\"#c00\" stroke-dasharray=\"4 3\"/>\n";
            // The line is repeated in every panel, the label only in the top one. The row follows
            // the marker's index, so markers skipped above still use up a turn.
            if (p == 0) {
                // Labels of moments close together take turns on three rows.
                out << "<text x=\"" << num(x + 3) << "\" y=\""
                    << num(top + 12 + static_cast<double>(k % 3) * 13) << "\" fill=\"#c00\">"
                    << svgText(m.label) << "</text>\n";
            }
        }
    }
    const double axisY = kTop + panels * kPanelHeight + std::max(0.0, panels - 1) * kPanelGap;
    out << "<g class=\"axis\" data-label=\"time (s)\" data-min=\"" << num(t0, 6) << "\" data-max=\""
        << num(t1, 6) << "\">\n";
    const int decimals = decimalsFor(timeRange.step);
    // Starts at the first multiple of the step inside the range, so labels stay round even if t0
    // is negative and not a multiple itself.
    for (double t = std::ceil(t0 / timeRange.step) * timeRange.step; t <= t1 + timeRange.step * 1e-6;
         t += timeRange.step) {
        out << "<text x=\"" << num(xOf(t)) << "\" y=\"" << num(axisY + 16) << "\" text-anchor=\"middle\">"
            << num(t, decimals) << "</text>\n";
    }
    out << "<text x=\"" << num(kLeft + plotWidth / 2) << "\" y=\"" << num(axisY + 36)
        << "\" text-anchor=\"middle\">time (s)</text>\n</g>\n</svg>\n";
}

} // namespace kex
