#include "flight/tools/flight_fly_tool.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    int code{0};
    std::string out;
    std::string err;
};

ToolRun fly(const std::vector<std::string>& args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    ToolRun r;
    r.code = kex::runFlightFlyTool(views, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::string trainer() {
    return std::string(KEX_CONTENT_DIR) + "/aircraft/trainer.gltf";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FlightFlyTool, BadArgumentsAndFilesGiveOneLineAndExit2) {
    kex::test::TempDir dir("fly");
    { std::ofstream(dir / "bad.csv") << "time,throttle\n0,3\n"; }
    struct Case {
        const char* reason;
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {"no model", {"--seconds", "3"}, "kexcity flight fly: no model file given"},
        {"unknown option", {trainer(), "--speed", "3"}, "kexcity flight fly: unknown option '--speed'"},
        {"two models",
         {trainer(), trainer()},
         "kexcity flight fly: only one model file can be flown at a time"},
        {"elevator out of range",
         {trainer(), "--elevator", "1.2"},
         "kexcity flight fly: --elevator takes a number from 0 to 1"},
        {"throttle without a value",
         {trainer(), "--throttle"},
         "kexcity flight fly: --throttle takes a number from -1 to 2"},
        {"throttle not a number",
         {trainer(), "--throttle", "full"},
         "kexcity flight fly: --throttle takes a number from -1 to 2"},
        {"no time",
         {trainer(), "--seconds", "0"},
         "kexcity flight fly: --seconds takes a duration above 0 and up to 3600 seconds"},
        {"step rate too low",
         {trainer(), "--hz", "5"},
         "kexcity flight fly: --hz takes a number of physics steps per second from 10 to 1000"},
        {"missing model file", {"/nonexistent/plane.gltf"}, nullptr},
        {"missing timed file",
         {trainer(), "--input", "/nonexistent/timed.csv"},
         "kexcity flight fly: /nonexistent/timed.csv: cannot be read"},
        {"bad timed file", {trainer(), "--input", (dir / "bad.csv").string()}, nullptr},
        {"unwritable telemetry",
         {trainer(), "--seconds", "1", "--csv", "/nonexistent/dir/out.csv"},
         "kexcity flight fly: /nonexistent/dir/out.csv: cannot be written"},
    };
    for (const Case& c : cases) {
        const ToolRun r = fly(c.args);
        EXPECT_EQ(r.code, 2) << c.reason;
        EXPECT_TRUE(r.out.empty()) << c.reason;
        const auto errLines = lines(r.err);
        ASSERT_FALSE(errLines.empty()) << c.reason;
        EXPECT_EQ(errLines[0].rfind("kexcity flight fly: ", 0), 0u) << c.reason;
        if (c.error != nullptr) {
            EXPECT_EQ(errLines[0], c.error) << c.reason;
        }
    }
    EXPECT_NE(
        fly({trainer(), "--input", (dir / "bad.csv").string()}).err.find("bad.csv: line 2: throttle \"3\""),
        std::string::npos);
}

TEST(FlightFlyTool, SummaryAndTelemetryAtTenHertz) {
    kex::test::TempDir dir("fly");
    const auto csv = dir / "out.csv";
    const ToolRun r =
        fly({trainer(), "--seconds", "3", "--hz", "30", "--throttle", "1", "--csv", csv.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 7u) << r.out;
    EXPECT_EQ(out[0], "flight: " + trainer() + ", 3.0 s at 30 steps per second");
    EXPECT_EQ(out[1], "lift-off: not reached");
    EXPECT_EQ(out[2], "15 m (50 ft) above the ground: not reached");
    EXPECT_EQ(out[3], "climb rate at 60 s: not reached (the flight lasts 3.0 s)");
    EXPECT_EQ(out[4].rfind("maximum altitude: ", 0), 0u);
    EXPECT_NE(out[5].find(" kt)"), std::string::npos);
    EXPECT_EQ(out[6], "crashed: no");

    const auto rows = lines(read(csv));
    ASSERT_EQ(rows.size(), 32u); // header, the first step, then one row per tenth of a second
    EXPECT_EQ(rows[0], "time_s,x_m,y_m,z_m,altitude_m,airspeed_mps,climb_mps,pitch_deg,roll_deg,heading_deg,"
                       "revolutions_rpm,throttle,on_ground,crashed");
    EXPECT_EQ(rows[1].rfind("0.0333", 0), 0u);
    EXPECT_EQ(rows[2].rfind("0.1,", 0), 0u);
    EXPECT_EQ(rows[31].rfind("3,", 0), 0u);
    EXPECT_NE(rows[31].find(",1,1,0"), std::string::npos); // full throttle, on the ground, not crashed
}

TEST(FlightFlyTool, TimedControlsOverrideTheConstantOnesFromTheirTime) {
    kex::test::TempDir dir("fly");
    { std::ofstream(dir / "timed.csv") << "time,throttle\n0,0.2\n1.5,0.8\n"; }
    const auto csv = dir / "out.csv";
    const ToolRun r = fly({trainer(), "--seconds", "2", "--throttle", "1", "--input",
                           (dir / "timed.csv").string(), "--csv", csv.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = lines(read(csv));
    ASSERT_EQ(rows.size(), 22u);
    // The throttle column is the twelfth.
    const auto throttleOf = [](const std::string& row) {
        std::istringstream in(row);
        std::string cell;
        for (int i = 0; i < 12; ++i) {
            std::getline(in, cell, ',');
        }
        return cell;
    };
    EXPECT_EQ(throttleOf(rows[11]), "0.2"); // 1.0 s
    EXPECT_EQ(throttleOf(rows[21]), "0.8"); // 2.0 s
}

} // namespace
