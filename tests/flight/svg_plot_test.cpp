/*
 * Checks the SVG text that kex::writeSvgPlot produces, first from a small hand-made PlotData and
 * then from a whole run of the fly tool with --plot. Both tests hand the text to parseSvg, which
 * runs it through expat and gathers series, axes, markers and text into a ParsedSvg. They assert
 * wellFormed before reading the rest, because a parse that stopped early leaves the other fields
 * only partly filled.
 */
#include "flight/tools/flight_fly_tool.hpp"
#include "flight/tools/svg_plot.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <expat.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The plot is read back as XML by a real parser: it must be well formed, and its lines and axes must say
// what was drawn.

namespace {

struct Axis {
    std::string label;
    double min{0};
    double max{0};
};

// Filled by the expat callbacks as elements are met, so axes keep document order, and polylines
// that share a data-name would run together into one list of points.
struct ParsedSvg {
    bool wellFormed{false};
    std::string error;
    std::map<std::string, std::vector<std::pair<double, double>>> series; ///< by data-name
    std::vector<Axis> axes;
    int markers{0};
    std::string text; ///< every text node, joined
};

ParsedSvg parseSvg(const std::string& svg) {
    ParsedSvg out;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    // Expat takes plain C function pointers, so the lambdas cannot capture anything. They reach
    // the result through this pointer, and out must stay alive until the parse is over.
    XML_SetUserData(parser, &out);
    XML_SetElementHandler(
        parser,
        [](void* user, const XML_Char* name, const XML_Char** attrs) {
            auto& p = *static_cast<ParsedSvg*>(user);
            std::map<std::string, std::string> a;
            // Expat passes attributes as name, value, name, value and ends the array with a null
            // pointer, hence the step of two.
            for (int i = 0; attrs[i] != nullptr; i += 2) {
                a[attrs[i]] = attrs[i + 1];
            }
            const std::string element = name;
            if (element == "polyline" && a["class"] == "series") {
                auto& points = p.series[a["data-name"]];
                std::istringstream in(a["points"]);
                for (std::string pair; in >> pair;) {
                    const auto comma = pair.find(',');
                    // A pair such as "12.5,40" splits at the comma into x 12.5 and y 40.
                    points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
                }
            } else if (element == "g" && a["class"] == "axis") {
                p.axes.push_back({a["data-label"], std::stod(a["data-min"]), std::stod(a["data-max"])});
            } else if (element == "line" && a["class"] == "marker") {
                ++p.markers;
            }
        },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void* user, const XML_Char* s, int len) {
        // The characters are not null-terminated, and one text node may arrive in several calls,
        // so each piece is appended by its length.
        static_cast<ParsedSvg*>(user)->text.append(s, static_cast<std::size_t>(len));
    });
    // The final 1 marks the end of the input, which turns an element left open into an error
    // rather than a wait for more text.
    out.wellFormed = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
    if (!out.wellFormed) {
        out.error = XML_ErrorString(XML_GetErrorCode(parser));
    }
    XML_ParserFree(parser);
    return out;
}

TEST(SvgPlot, SeriesAxesAndMarkersAsGiven) {
    kex::PlotData data;
    // Besides characters that need escaping, the title holds the control character 0x01. XML 1.0
    // does not allow it even as a character reference, so a title copied through with it would
    // fail the wellFormed check.
    data.title = "model <\"A&B\"> \x01";
    data.subtitle = "throttle 1";
    data.times = {0, 1, 2, 3, 4};
    data.panels = {
        {"altitude (m)", {{"altitude", "#000", {0, 10, 20, 35, 12}}}},
        {"attitude (deg)", {{"pitch", "#f00", {-5, 0, 5, 0, 0}}, {"bank", "#0f0", {0, 0, 0, 0, 0}}}},
        {"flat", {{"zero", "#00f", {0, 0, 0, 0, 0}}}}};
    data.markers = {{1.5, "lift-off"}, {9.0, "outside the time axis"}};
    std::ostringstream svg;
    kex::writeSvgPlot(svg, data);
    const ParsedSvg p = parseSvg(svg.str());
    ASSERT_TRUE(p.wellFormed) << p.error << "\n" << svg.str();
    ASSERT_EQ(p.series.size(), 4u);
    for (const auto& [name, points] : p.series) {
        EXPECT_EQ(points.size(), 5u) << name;
    }
    ASSERT_EQ(p.axes.size(), 4u); // three panels and time
    EXPECT_EQ(p.axes[0].label, "altitude (m)");
    EXPECT_LE(p.axes[0].min, 0.0);
    EXPECT_GE(p.axes[0].max, 35.0);
    EXPECT_LT(p.axes[0].max, 50.0) << "a round top close to the data";
    EXPECT_LE(p.axes[1].min, -5.0);
    EXPECT_GE(p.axes[1].max, 5.0);
    EXPECT_LT(p.axes[2].min, p.axes[2].max) << "a flat line still gets a range";
    EXPECT_EQ(p.axes[3].label, "time (s)");
    EXPECT_EQ(p.axes[3].min, 0.0);
    EXPECT_EQ(p.axes[3].max, 4.0);
    EXPECT_EQ(p.markers, 3) << "the marker inside the time axis, once per panel";
    EXPECT_NE(p.text.find("model <\"A&B\">"), std::string::npos) << "escaped, and read back as written";
    // Points rise to the right with time, and higher values are drawn higher (smaller y).
    const auto& alt = p.series.at("altitude");
    for (std::size_t i = 1; i < alt.size(); ++i) {
        EXPECT_GT(alt[i].first, alt[i - 1].first);
    }
    EXPECT_LT(alt[3].second, alt[0].second);
}

TEST(SvgPlot, FlyToolPlotsTheFlightWithItsMoments) {
    kex::test::TempDir dir("plot");
    const auto plot = dir / "flight.svg";
    const std::string model = std::string(KEX_CONTENT_DIR) + "/aircraft/trainer.gltf";
    const std::vector<std::string> args = {model,   "--seconds", "30",         "--throttle",
                                           "1",     "--flaps",   "0.3333",     "--elevator",
                                           "0.653", "--plot",    plot.string()};
    // The views point into the strings of args, so args must stay alive and unchanged during the
    // call.
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(kex::runFlightFlyTool(views, out, err), 0) << err.str();
    std::ifstream in(plot);
    std::stringstream svg;
    svg << in.rdbuf();
    const ParsedSvg p = parseSvg(svg.str());
    ASSERT_TRUE(p.wellFormed) << p.error;
    for (const char* name :
         {"above the ground", "airspeed", "climb rate", "pitch (nose up)", "bank (right down)", "throttle"}) {
        ASSERT_TRUE(p.series.count(name)) << name;
        EXPECT_EQ(p.series.at(name).size(), 301u) << name << ": ten points a second and the last step";
    }
    std::vector<std::string> labels;
    for (const Axis& a : p.axes) {
        labels.push_back(a.label);
    }
    // The six series need only five panels because pitch and bank share the attitude one. The time
    // axis comes last, which is why axes.back() below is read as the end of the flight.
    EXPECT_EQ(labels, (std::vector<std::string>{"altitude (m)", "airspeed (m/s)", "climb rate (m/s)",
                                                "attitude (deg)", "throttle", "time (s)"}));
    EXPECT_GE(p.axes[0].max, 15.0) << "the climb past 15 m is on the altitude axis";
    EXPECT_NEAR(p.axes.back().max, 30.0, 0.05);
    EXPECT_EQ(p.markers, 2 * 5) << "lift-off and 15 m on every panel";
    EXPECT_NE(p.text.find("trainer.gltf"), std::string::npos);
    EXPECT_NE(p.text.find("throttle 1, flaps 0.3333, elevator 0.653"), std::string::npos) << "the controls";
    EXPECT_NE(p.text.find("lift-off"), std::string::npos);
}

} // namespace
