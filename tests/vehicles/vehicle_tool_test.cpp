/*
 * Runs the vehicle tool in process, with string streams standing in for its output and error
 * channels. One test feeds it bad command lines, the other simulates a saloon drive and checks
 * both the printed figures and the CSV file.
 */
#include "support/temp_dir.hpp"
#include "vehicles/vehicle_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Replaces the contents of out and err instead of appending. The arguments are views, so the
// strings behind them must outlive the call.
int run(const std::vector<std::string_view>& args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int rc = kex::runVehicleTool(args, o, e);
    out = o.str();
    err = e.str();
    return rc;
}

TEST(VehicleTool, BadArgumentsGiveOneLineAndExitTwo) {
    // Each case fails for its own reason. "nan" matters because comparisons with NaN are false, so
    // it can slip past a simple range check.
    const std::vector<std::vector<std::string_view>> cases = {
        {"drive"},
        {"drive", "tractor"},
        {"drive", "saloon", "--seconds", "x"},
        {"drive", "saloon", "--throttle", "2"},
        {"drive", "saloon", "--steer", "nan"},
        {"drive", "saloon", "--brake-from"},
        {"drive", "saloon", "--wings", "2"},
        {"drive", "saloon", "saloon"},
        {"race", "saloon"},
        {"drive", "saloon", "--csv", "/nonexistent/dir/out.csv"},
    };
    for (const auto& args : cases) {
        std::string out, err;
        EXPECT_EQ(run(args, out, err), 2) << args.back();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(out.empty()) << out;
    }
}

TEST(VehicleTool, SaloonDrivesLikeAMidSizeCarAndWritesItsDrive) {
    kex::test::TempDir dir;
    const std::string csv = (dir.path() / "drive.csv").string();
    std::string out, err;
    ASSERT_EQ(run({"drive", "saloon", "--seconds", "20", "--csv", csv}, out, err), 0) << err;
    EXPECT_NE(out.find("0-100 km/h: "), std::string::npos) << out;
    EXPECT_NE(out.find("top speed: "), std::string::npos);
    EXPECT_NE(out.find("braking 100-0 km/h: "), std::string::npos);
    EXPECT_NE(out.find("turning circle at 20 km/h: "), std::string::npos);
    EXPECT_NE(out.find("rolled: no"), std::string::npos);
    std::ifstream in(csv);
    std::string line;
    // Starting at -1 cancels the header: 201 lines give 200 rows. A file that fails to open leaves
    // -1 and fails the check.
    int rows = -1; // the header
    while (std::getline(in, line)) {
        ++rows;
    }
    EXPECT_EQ(rows, 200) << "20 s at 10 Hz";
}

} // namespace
