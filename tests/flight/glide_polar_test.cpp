/*
 * Measures the glide polar of the trainer model over a short elevator sweep and checks the shape
 * of the result: sink, glide ratio, falling airspeed and a stall speed below every glide. The same
 * settings, with the sweep turned round or with a model path that does not exist, then check the
 * error path. The command-line tool runs in-process on string streams, so its exit code and both
 * output texts can be compared without starting a program.
 */
#include "flight/tools/flight_polar_tool.hpp"
#include "flight/tools/glide_polar.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The glide polar: idle glides released in the air, one per elevator setting, and the power-off stall.

namespace {

std::string trainer() {
    return std::string(KEX_CONTENT_DIR) + "/aircraft/trainer.gltf";
}

/// A short sweep, enough to see the shape: three settings, the tool's glide lengths.
kex::GlidePolarSettings shortSweep() {
    kex::GlidePolarSettings s;
    // Both ends belong to the sweep: 0.5, 0.55 and 0.6 make the three points the first test
    // counts.
    s.elevatorFrom = 0.5f;
    s.elevatorTo = 0.6f;
    s.elevatorStep = 0.05f;
    s.stallElevatorRate = 0.05f;
    s.stallSeconds = 30.0f;
    return s;
}

TEST(GlidePolar, EachSettingGlidesSlowerAsTheElevatorComesBackAndTheStallIsSlowest) {
    const auto measured = kex::measureGlidePolar(trainer(), shortSweep());
    ASSERT_TRUE(measured) << measured.error();
    const kex::GlidePolar& polar = measured.value();
    ASSERT_EQ(polar.points.size(), 3u);
    for (std::size_t i = 0; i < polar.points.size(); ++i) {
        const kex::GlidePoint& p = polar.points[i];
        // Point i stands for 0.5 + 0.05 * i; the tolerance absorbs float rounding in the steps.
        EXPECT_NEAR(p.elevator, 0.5f + 0.05f * static_cast<float>(i), 1e-5f);
        EXPECT_FALSE(p.crashed);
        EXPECT_GT(p.sinkRate, 0.0f) << "idle: it comes down";
        EXPECT_GT(p.glideRatio, 1.0f);
        EXPECT_LT(p.glideRatio, 30.0f);
        if (i > 0) {
            // Strictly lower than the point before, so two equal glides fail as well; the first
            // point has nothing to compare with.
            EXPECT_LT(p.airspeed, polar.points[i - 1].airspeed) << "more elevator, slower glide";
        }
        EXPECT_LT(polar.stallSpeed, p.airspeed);
    }
    EXPECT_GT(polar.stallSpeed, 10.0f);
    ASSERT_TRUE(polar.best);
}

TEST(GlidePolar, ABadSweepOrModelIsAnError) {
    kex::GlidePolarSettings backwards = shortSweep();
    // The sweep starts at 0.5 and its step is +0.05, so it cannot reach 0.4.
    backwards.elevatorTo = 0.4f;
    EXPECT_FALSE(kex::measureGlidePolar(trainer(), backwards));
    const auto missing = kex::measureGlidePolar("/nonexistent/plane.gltf", shortSweep());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent/plane.gltf"), std::string::npos) << missing.error();
}

struct PolarRun {
    int code{0};
    std::string out;
    std::string err;
};

PolarRun polar(const std::vector<std::string>& args) {
    // The views point into the strings of args, which outlive the call.
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    PolarRun r;
    r.code = kex::runFlightPolarTool(views, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(FlightPolarTool, HelpAndBadArguments) {
    const PolarRun help = polar({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: kexcity flight polar FILE"), std::string::npos);
    struct Case {
        const char* reason;
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {"no model", {}, "kexcity flight polar: no model file given (--help shows how to call it)\n"},
        {"flaps out of range",
         {trainer(), "--flaps", "2"},
         "kexcity flight polar: --flaps takes a number from 0 to 1\n"},
        {"svg without a value", {trainer(), "--svg"}, "kexcity flight polar: --svg needs a value\n"},
        {"svg over the model",
         {trainer(), "--svg", trainer()},
         "kexcity flight polar: --svg names the model file; choose another output\n"},
        {"unknown option",
         {trainer(), "--fast"},
         "kexcity flight polar: unknown option '--fast' (--help lists them)\n"},
    };
    for (const Case& c : cases) {
        const PolarRun r = polar(c.args);
        // A bad argument gives code 2, the exact message on err and nothing at all on out.
        EXPECT_EQ(r.code, 2) << c.reason;
        EXPECT_EQ(r.err, c.error) << c.reason;
        EXPECT_TRUE(r.out.empty()) << c.reason;
    }
}

} // namespace
