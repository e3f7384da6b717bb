#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kex {

/// One line of a plot: a value per sample time of the plot.
struct PlotSeries {
    std::string name;  ///< shown in the panel's legend
    std::string color; ///< an SVG colour ("#1f77b4")
    std::vector<double> values;
};

/// A strip of the plot with its own value axis; every panel shares the time axis.
struct PlotPanel {
    std::string axisLabel; ///< the quantity and its unit, "altitude (m)"
    std::vector<PlotSeries> series;
};

/// A moment marked across every panel by a dashed line and a label.
struct PlotMarker {
    double time{0};
    std::string label;
};

struct PlotData {
    std::string title;         ///< the first line on top
    std::string subtitle;      ///< the second (controls, step rate)
    std::vector<double> times; ///< s, rising
    std::vector<PlotPanel> panels;
    std::vector<PlotMarker> markers;
};

/// Text from outside made safe inside SVG markup: the five XML escapes, other control characters as "?".
std::string svgText(std::string_view text);

/// Writes the plot as a standalone SVG 1.1 document: panels stacked under the titles, each with a labelled
/// value axis, grid lines at round values, a legend, and the time axis in seconds under the last. The
/// markup names its parts for readers that check it: each line is a `polyline` of class "series" with
/// data-name, each value axis a `g` of class "axis" with data-label, data-min and data-max (the axis
/// range), and the time axis the same with data-label "time (s)". Non-finite values are drawn at the
/// axis edge. Text from outside is escaped.
void writeSvgPlot(std::ostream& out, const PlotData& plot);

} // namespace kex
