/*
 * Runs the flight fly command inside the test process and checks its exit code, its two output
 * streams and the files it writes. Most tests go through fly(), which captures a run as a ToolRun;
 * lines(), read() and summaryValue() then take its text and files apart. Input files are written
 * and closed before the run that reads them. The last test skips the command and feeds a hand-made
 * FlightSummary to flightSummaryLines(), so it can set landings exactly.
 */
#include "flight/tools/flight_fly_tool.hpp"
#include "flight/tools/headless_flight.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one run leaves behind. Holding plain strings, it stays valid after the streams are gone.
struct ToolRun {
    int code{0};
    std::string out;
    std::string err;
};

ToolRun fly(const std::vector<std::string>& args) {
    // The views point into args, so the strings must outlive the call. Argument lists written in
    // place at the call do, since they last until the full expression ends.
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

// Splits at newlines and drops them. A final newline adds no empty entry: "a\nb\n" gives two lines
// and an empty text none, so counts of the result are counts of printed lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// Binary mode keeps the bytes as they are on disk, which the comparison of the model before and
// after a run needs. A file that cannot be opened reads as an empty string, so a missing output
// fails the checks on its content.
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FlightFlyTool, BadArgumentsAndFilesGiveOneLineAndExit2) {
    // The stream on the next line is a temporary, so the file is flushed and closed before the
    // tool opens it. Its throttle of 3 lies outside the range −1 to 2.
    kex::test::TempDir dir("fly");
    { std::ofstream(dir / "bad.csv") << "time,throttle\n0,3\n"; }
    struct Case {
        const char* reason;
        std::vector<std::string> args;
        // Without a value the row checks just the exit code, the empty output and the single
        // prefixed line, not the wording.
        std::optional<std::string> error;
    };
    // The row with control characters in the file name matters for the single-line rule: its
    // newline must come out escaped, or the message would break in two. The rows that name an
    // output equal to an input expect a refusal before anything is written, since the model used
    // is the shared trainer file.
    const Case cases[] = {
        {"no model",
         {"--seconds", "3"},
         "kexcity flight fly: no model file given (--help shows how to call it)"},
        {"unknown option",
         {trainer(), "--speed", "3"},
         "kexcity flight fly: unknown option '--speed' (--help lists them)"},
        {"two models",
         {trainer(), trainer()},
         "kexcity flight fly: only one model file can be flown at a time"},
        {"elevator out of range",
         {trainer(), "--elevator", "1.2"},
         "kexcity flight fly: --elevator takes a number from 0 to 1"},
        {"throttle without a value",
         {trainer(), "--throttle"},
         "kexcity flight fly: --throttle needs a value"},
        {"two signs",
         {trainer(), "--throttle", "+-1"},
         "kexcity flight fly: --throttle takes a number from -1 to 2"},
        {"a lone sign",
         {trainer(), "--flaps", "+"},
         "kexcity flight fly: --flaps takes a number from 0 to 1"},
        {"input without a value", {trainer(), "--input"}, "kexcity flight fly: --input needs a value"},
        {"input is a folder",
         {trainer(), "--input", dir.path().string()},
         "kexcity flight fly: " + dir.path().string() + ": not a regular file"},
        {"input without end",
         {trainer(), "--input", "/dev/zero"},
         "kexcity flight fly: /dev/zero: not a regular file"},
        {"telemetry over the model",
         {trainer(), "--seconds", "1", "--csv", trainer()},
         "kexcity flight fly: " + trainer() + ": is the model file; choose another output"},
        {"plot over the input",
         {trainer(), "--input", (dir / "bad.csv").string(), "--plot", (dir / "bad.csv").string()},
         "kexcity flight fly: " + (dir / "bad.csv").string() + ": is the input file; choose another output"},
        {"a hostile file name",
         {trainer(), "--input", "/nonexistent/\x1b[2Jx\ny.csv"},
         "kexcity flight fly: \"/nonexistent/\\x1b[2Jx\\ny.csv\": cannot be read"},
        {"throttle not a number",
         {trainer(), "--throttle", "full"},
         "kexcity flight fly: --throttle takes a number from -1 to 2"},
        {"no time",
         {trainer(), "--seconds", "0"},
         "kexcity flight fly: --seconds takes a duration above 0 and up to 3600 seconds"},
        {"step rate too low",
         {trainer(), "--hz", "5"},
         "kexcity flight fly: --hz takes a number of physics steps per second from 10 to 1000"},
        {"start speed without a start altitude",
         {trainer(), "--start-speed", "80"},
         "kexcity flight fly: --start-speed needs --start-altitude (a start on the ground is from standing "
         "still)"},
        {"start altitude of 0",
         {trainer(), "--start-altitude", "0"},
         "kexcity flight fly: --start-altitude takes a height above 0 and up to 10000 metres"},
        {"start speed beyond the range",
         {trainer(), "--start-altitude", "100", "--start-speed", "900"},
         "kexcity flight fly: --start-speed takes an airspeed from 0 to 500 knots"},
        {"start altitude without a value",
         {trainer(), "--start-altitude"},
         "kexcity flight fly: --start-altitude needs a value"},
        {"unknown autopilot mode",
         {trainer(), "--autopilot", "loop"},
         "kexcity flight fly: --autopilot takes a mode name or number from 0 to 9 (--help lists them)"},
        {"autopilot mode out of range",
         {trainer(), "--autopilot", "10"},
         "kexcity flight fly: --autopilot takes a mode name or number from 0 to 9 (--help lists them)"},
        {"target of two numbers",
         {trainer(), "--autopilot", "3", "--target", "1,2"},
         "kexcity flight fly: --target takes a point X,Y,Z in metres (three numbers)"},
        {"target of four numbers",
         {trainer(), "--autopilot", "3", "--target", "1,2,3,4"},
         "kexcity flight fly: --target takes a point X,Y,Z in metres (three numbers)"},
        {"target not finite",
         {trainer(), "--autopilot", "3", "--target", "1,inf,3"},
         "kexcity flight fly: --target takes a point X,Y,Z in metres (three numbers)"},
        {"target with an empty part",
         {trainer(), "--autopilot", "3", "--target", "1,,3"},
         "kexcity flight fly: --target takes a point X,Y,Z in metres (three numbers)"},
        {"target without an autopilot",
         {trainer(), "--target", "1,2,3"},
         "kexcity flight fly: --target needs --autopilot"},
        {"missing model file", {"/nonexistent/plane.gltf"}, std::nullopt},
        {"missing timed file",
         {trainer(), "--input", "/nonexistent/timed.csv"},
         "kexcity flight fly: /nonexistent/timed.csv: cannot be read"},
        {"bad timed file", {trainer(), "--input", (dir / "bad.csv").string()}, std::nullopt},
        {"unwritable telemetry",
         {trainer(), "--seconds", "1", "--csv", "/nonexistent/dir/out.csv"},
         "kexcity flight fly: /nonexistent/dir/out.csv: cannot be written"},
    };
    for (const Case& c : cases) {
        const ToolRun r = fly(c.args);
        EXPECT_EQ(r.code, 2) << c.reason;
        // Errors go to the error stream alone, so a caller that reads the normal output never gets
        // half a summary.
        EXPECT_TRUE(r.out.empty()) << c.reason;
        const auto errLines = lines(r.err);
        // Has to be an assertion: the next checks index the first line.
        ASSERT_EQ(errLines.size(), 1u) << c.reason << ": " << r.err;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(errLines[0].rfind("kexcity flight fly: ", 0), 0u) << c.reason;
        if (c.error) {
            EXPECT_EQ(errLines[0], *c.error) << c.reason;
        }
    }
    EXPECT_NE(
        fly({trainer(), "--input", (dir / "bad.csv").string()}).err.find("bad.csv: line 2: throttle \"3\""),
        std::string::npos);
}

TEST(FlightFlyTool, AutopilotFlightsStayFiniteAndReportTheirStatus) {
    const std::string autopilotTrainer = std::string(KEX_CONTENT_DIR) + "/aircraft/autopilot-trainer.gltf";
    kex::test::TempDir dir("fly_autopilot");
    // Starts at 300 m and 100 knots with the target at the same height, 3000 m away along x, so
    // the run tests the mode in flight and not a take-off.
    const ToolRun r = fly({autopilotTrainer, "--seconds", "20", "--start-altitude", "300", "--start-speed",
                           "100", "--throttle", "1", "--autopilot", "airplane_goto", "--target", "3000,300,0",
                           "--csv", (dir / "goto.csv").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("autopilot: airplane_goto\n"), std::string::npos);
    EXPECT_NE(r.out.find("autopilot status: AUTOPILOT / AUTOLEVEL / this module is still in alpha state"),
              std::string::npos);
    // The goto mode holds the throttle at 1 however the constant control is set.
    const auto rows = lines(read(dir / "goto.csv"));
    // At ten rows a second 20 s give about 200 rows; the bound guards against an almost empty
    // file, for which the loop below would prove little.
    ASSERT_GT(rows.size(), 100u);
    // Row 0 is the header.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].find("nan"), std::string::npos) << rows[i];
        EXPECT_EQ(rows[i].find("inf"), std::string::npos) << rows[i];
    }
    // The last three columns are throttle, on_ground and crashed: full throttle, in the air, not
    // crashed.
    EXPECT_NE(rows.back().find(",1,0,0"), std::string::npos) << rows.back();
}

/// The value of a summary line ("shots: 12" gives "12"), or nullopt when the summary has no such line.
std::optional<std::string> summaryValue(const std::string& out, const std::string& label) {
    for (const std::string& line : lines(out)) {
        // The colon and space belong to the match, so a label that merely begins another one is
        // not taken for it. The first matching line wins.
        if (line.starts_with(label + ": ")) {
            return line.substr(label.size() + 2);
        }
    }
    return std::nullopt;
}

TEST(FlightFlyTool, PointerButtonAndFireReachTheGameThroughItsInput) {
    const std::string jet = std::string(KEX_CONTENT_DIR) + "/aircraft/jet.gltf";
    kex::test::TempDir dir("fly_fire");
    {
        // The inner scope closes the file, so its content is on disk before the tool reads it.
        // Fire is on from 3 s to 5 s, and the flight runs on to 8 s so that the last rounds have
        // time to land.
        std::ofstream f(dir / "burst.csv");
        f << "time,fire\n0,0\n3,1\n5,0\n";
    }
    // Two seconds of fire from both guns on the runway: the rounds fall onto it and burst.
    const ToolRun firing = fly({jet, "--seconds", "8", "--input", (dir / "burst.csv").string()});
    ASSERT_EQ(firing.code, 0) << firing.err;
    // A missing line counts as 0 shots and fails the lower bound instead of throwing.
    const int shots = std::stoi(summaryValue(firing.out, "shots").value_or("0"));
    // A range and not one number: 16 to 24 rounds in two seconds is 8 to 12 a second from both
    // guns together.
    EXPECT_GE(shots, 16) << firing.out;
    EXPECT_LE(shots, 24) << firing.out;
    // Two missing lines would compare equal too; the check for more than 0 impacts that follows
    // rules that out.
    EXPECT_EQ(summaryValue(firing.out, "impacts"), summaryValue(firing.out, "explosions"));
    EXPECT_GT(std::stoi(summaryValue(firing.out, "impacts").value_or("0")), 0) << firing.out;
    const ToolRun quiet = fly({jet, "--seconds", "2"});
    // A model with guns reports 0 shots when it does not fire, whereas one without guns has no
    // such line at all.
    EXPECT_EQ(summaryValue(quiet.out, "shots"), "0");
    EXPECT_EQ(summaryValue(fly({trainer(), "--seconds", "1"}).out, "shots"), std::nullopt)
        << "a model without guns has no gun lines";

    // The touch mode's throttle is the pointer button: held, the trainer rolls and lifts off; released,
    // it stays where it is. The pointer a little above the centre pulls the elevator back.
    const ToolRun held = fly({trainer(), "--seconds", "40", "--autopilot", "basic_touch_control", "--button",
                              "1", "--pointer_y", "0.55"});
    ASSERT_EQ(held.code, 0) << held.err;
    // value_or turns a missing line into "not reached", so the test fails in that case as well.
    EXPECT_NE(summaryValue(held.out, "lift-off").value_or("not reached"), "not reached") << held.out;
    // The same mode and pointer height as above but without the button, so the button is the
    // control that makes the difference between the two runs.
    const ToolRun released =
        fly({trainer(), "--seconds", "10", "--autopilot", "basic_touch_control", "--pointer_y", "0.55"});
    ASSERT_EQ(released.code, 0) << released.err;
    EXPECT_EQ(summaryValue(released.out, "lift-off"), "not reached") << released.out;
    // The space before 0.0 keeps a speed such as 10.0 m/s from matching.
    EXPECT_NE(summaryValue(released.out, "at the end").value_or("").find(" 0.0 m/s"), std::string::npos)
        << released.out;

    // These two are switches, so a value between 0 and 1 is refused although the other controls
    // take fractions.
    for (const char* bad : {"--button", "--fire"}) {
        const ToolRun r = fly({trainer(), bad, "0.5"});
        EXPECT_EQ(r.code, 2);
        // Compares the whole error text with its newline, which also proves that nothing else was
        // printed.
        EXPECT_EQ(r.err, std::string("kexcity flight fly: ") + bad + " takes 0 or 1\n");
    }
    const ToolRun off = fly({trainer(), "--pointer_x", "1.5"});
    EXPECT_EQ(off.code, 2);
    EXPECT_EQ(off.err, "kexcity flight fly: --pointer_x takes a number from 0 to 1\n");
}

TEST(FlightFlyTool, HelpListsTheOptions) {
    const ToolRun r = fly({"--help"});
    // Asking for help is a success: the text goes to the normal output with exit code 0, and no
    // model file is needed.
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("usage: kexcity flight fly FILE"), std::string::npos);
    EXPECT_NE(r.out.find("[--input TIMED.csv]"), std::string::npos);
}

TEST(FlightFlyTool, SummaryAndTelemetryAtTenHertz) {
    kex::test::TempDir dir("fly");
    const auto csv = dir / "out.csv";
    // 3 s at 30 steps a second are 90 steps, so every third step falls on a tenth of a second.
    const ToolRun r =
        fly({trainer(), "--seconds", "3", "--hz", "30", "--throttle", "1", "--csv", csv.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const auto out = lines(r.out);
    // The labels in the order they are printed, with no gun or autopilot lines, since this flight
    // has neither. A new summary line has to be added here at its place, because the checks below
    // use fixed indexes.
    const std::vector<std::string> labels = {
        "flight",           "lift-off",           "15 m (50 ft) above the ground",
        "on the ground",    "climb rate at 60 s", "climb rate at the end",
        "maximum altitude", "maximum airspeed",   "maximum pitch",
        "maximum bank",     "inverted",           "touchdowns",
        "crashed",          "at the end"};
    // Stops the test on a wrong count, before the loop and the checks up to out[13] index past the
    // end.
    ASSERT_EQ(out.size(), labels.size()) << r.out;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(out[i].rfind(labels[i] + ": ", 0), 0u) << out[i];
        // Fixed notation only, and no negative zero.
        EXPECT_EQ(out[i].find("e-"), std::string::npos) << out[i];
        // The space after the number makes this match a rounded-off "-0" before a unit while
        // letting "-0.5" through.
        EXPECT_EQ(out[i].find("-0 "), std::string::npos) << out[i];
        EXPECT_EQ(out[i].find("-0.0 "), std::string::npos) << out[i];
    }
    EXPECT_EQ(out[0], "flight: " + trainer() + ", 3.0 s at 30 steps per second");
    EXPECT_EQ(out[1], "lift-off: not reached");
    EXPECT_EQ(out[2], "15 m (50 ft) above the ground: not reached");
    EXPECT_NE(out[3].find(" s of 3.0 s, fastest while touching "), std::string::npos) << out[3];
    EXPECT_EQ(out[4], "climb rate at 60 s: not reached (the flight lasts 3.0 s)");
    EXPECT_NE(out[7].find(" kt)"), std::string::npos);
    EXPECT_EQ(out[10], "inverted: no");
    EXPECT_EQ(out[11], "touchdowns: none");
    EXPECT_EQ(out[12], "crashed: no");
    EXPECT_NE(out[13].find("on the ground"), std::string::npos) << out[13];

    const auto rows = lines(read(csv));
    // 1 + 1 + 30 = 32. The first step gets a row of its own because it falls before the first
    // tenth.
    ASSERT_EQ(rows.size(), 32u); // header, the first step, then one row per tenth of a second
    EXPECT_EQ(rows[0],
              "time_s,x_m,y_m,z_m,altitude_m,airspeed_mps,ground_speed_mps,climb_mps,pitch_deg,roll_deg,"
              "heading_deg,propeller_rpm,throttle,on_ground,crashed");
    // One step at 30 a second is 1/30 s. Row 2 is then the third step at 0.1 s, and row 31 the
    // last one at 3 s, printed without decimals.
    EXPECT_EQ(rows[1].rfind("0.0333", 0), 0u);
    EXPECT_EQ(rows[2].rfind("0.1,", 0), 0u);
    EXPECT_EQ(rows[31].rfind("3,", 0), 0u);
    EXPECT_NE(rows[31].find(",1,1,0"), std::string::npos); // full throttle, on the ground, not crashed
}

TEST(FlightFlyTool, OutputsAreReplacedOnlyAfterASuccessfulFlight) {
    kex::test::TempDir dir("fly");
    const auto old = dir / "old.csv";
    const auto plot = dir / "old.svg";
    { std::ofstream(old) << "kept\n"; }
    { std::ofstream(plot) << "kept\n"; }
    // Read before any run, because the third case names the model itself as the telemetry file and
    // its bytes must not change.
    const std::string model = read(trainer());
    struct Case {
        const char* reason;
        std::vector<std::string> args;
    };
    // One failure for each stage at which a run can be refused here: loading the model, reading
    // the timed input, and checking the output names.
    const Case cases[] = {
        {"missing model", {"/nonexistent/plane.gltf", "--csv", old.string(), "--plot", plot.string()}},
        {"bad input", {trainer(), "--input", "/nonexistent/in.csv", "--csv", old.string()}},
        {"output over the model", {trainer(), "--csv", trainer(), "--plot", plot.string()}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fly(c.args).code, 2) << c.reason;
        EXPECT_EQ(read(old), "kept\n") << c.reason;
        EXPECT_EQ(read(plot), "kept\n") << c.reason;
        EXPECT_EQ(read(trainer()), model) << c.reason;
    }
    // The same two paths again, now with a flight that succeeds, so the old content has to give
    // way.
    ASSERT_EQ(fly({trainer(), "--seconds", "0.5", "--csv", old.string(), "--plot", plot.string()}).code, 0);
    // The telemetry begins with its header and the plot with an XML declaration, enough to show
    // that "kept" was replaced by the right kind of file.
    EXPECT_EQ(read(old).rfind("time_s,", 0), 0u);
    EXPECT_EQ(read(plot).rfind("<?xml", 0), 0u);
    std::size_t files = 0;
    // Counts the entries and ignores what they are: old.csv and old.svg make two, and a leftover
    // temporary file would make three.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 2u) << "no temporary file left behind";
}

TEST(FlightFlyTool, TimedControlsOverrideTheConstantOnesFromTheirTime) {
    kex::test::TempDir dir("fly");
    { std::ofstream(dir / "timed.csv") << "time,throttle\n0,0.2\n1.5,0.8\n"; }
    const auto csv = dir / "out.csv";
    // The constant throttle of 1 differs from both timed values, so neither result below can come
    // from it.
    const ToolRun r = fly({trainer(), "--seconds", "2", "--throttle", "1", "--input",
                           (dir / "timed.csv").string(), "--csv", csv.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = lines(read(csv));
    // Header, first step and 20 tenths of a second. From row 2 on, row i holds the time (i − 1) /
    // 10 s.
    ASSERT_EQ(rows.size(), 22u);
    // The throttle column is the thirteenth.
    const auto throttleOf = [](const std::string& row) {
        std::istringstream in(row);
        std::string cell;
        // Each pass overwrites cell, so after 13 passes it holds the thirteenth column.
        for (int i = 0; i < 13; ++i) {
            std::getline(in, cell, ',');
        }
        return cell;
    };
    // The value from time 0 holds until the next one takes over at 1.5 s. A blend between the two
    // would give 0.6 here.
    EXPECT_EQ(throttleOf(rows[11]), "0.2"); // 1.0 s
    EXPECT_EQ(throttleOf(rows[21]), "0.8"); // 2.0 s
}

// Started in the air the trainer flies on from where it was put, at the speed it was given, and never
// "lifts off".
TEST(FlightFlyTool, StartsInTheAirLevelAtTheGivenSpeed) {
    const ToolRun r = fly({trainer(), "--seconds", "8", "--start-altitude", "300", "--start-speed", "80",
                           "--throttle", "0.7", "--elevator", "0.55"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto out = lines(r.out);
    // A missing label gives a text that no expectation matches, so the failure message shows what
    // is wrong.
    const auto line = [&](const std::string& label) {
        for (const std::string& l : out) {
            if (l.rfind(label + ": ", 0) == 0) {
                return l.substr(label.size() + 2);
            }
        }
        return std::string("(missing)");
    };
    EXPECT_EQ(line("lift-off"), "not reached");
    EXPECT_EQ(line("touchdowns"), "none");
    EXPECT_EQ(line("on the ground").rfind("0.0 s of 8.0 s", 0), 0u) << line("on the ground");
    // "in the air" has 10 characters, so finding it at size − 10 means that the line ends with it.
    EXPECT_EQ(line("at the end").find("in the air"), line("at the end").size() - 10) << line("at the end");
    // Released at 80 kt (41.2 m/s): the fastest airspeed is about that, not a standing start's.
    const std::string fastest = line("maximum airspeed");
    // stod reads the number at the start of the line and ignores the units after it. 80 knots are
    // about 41.2 m/s.
    EXPECT_NEAR(std::stod(fastest), 80.0 / 1.943844, 1.0) << fastest;
    EXPECT_GT(std::stod(line("maximum altitude")), 290.0);
}

TEST(FlightFlyTool, TouchdownsSayWhenTheyWereHardOrACrash) {
    kex::FlightSummary summary;
    // Three landings that differ in the two closing flags: none set, the second set, both set. The
    // second marks a hard landing and the first a crash, and with both set the crash wins.
    summary.touchdowns = {{10.0, 1.2f, 25.0f, 2.0f, 0.0f, false, false},
                          {20.0, 4.5f, 28.0f, -3.0f, 0.0f, false, true},
                          {30.0, 7.5f, 31.0f, -10.6f, 0.0f, true, true}};
    kex::FlightSample end;
    std::vector<std::string> touchdowns;
    for (const kex::SummaryLine& line : kex::flightSummaryLines(summary, end)) {
        // The space after the word selects the lines for single landings and passes over the label
        // "touchdowns".
        if (line.label.find("touchdown ") != std::string::npos) {
            touchdowns.push_back(line.text);
        }
    }
    // The three checks below index the result, so a wrong count must end the test here.
    ASSERT_EQ(touchdowns.size(), 3u);
    EXPECT_EQ(touchdowns[0].find("hard"), std::string::npos) << touchdowns[0];
    EXPECT_NE(touchdowns[1].find(", hard landing"), std::string::npos) << touchdowns[1];
    EXPECT_NE(touchdowns[2].find(", crashed"), std::string::npos) << touchdowns[2];
    EXPECT_EQ(touchdowns[2].find("hard landing"), std::string::npos) << "a crash says crashed";
}

} // namespace
