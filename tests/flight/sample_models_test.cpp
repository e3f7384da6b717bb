/*
 * Runs the flight assemble tool inside the test process and checks its exit code, its output lines
 * and its error text. assemble() captures both streams and splits the output into lines, and the
 * two counting helpers let tests demand that a line appears an exact number of times. The
 * parametrised tests repeat the same checks for each entry of kModels, while the plain ones look
 * at single table rows, at the fields set by labels and at bad input. The fixture and the bad
 * input test reset the flight statics when they finish, so state from their runs does not reach
 * later tests.
 */
#include "flight/flight_statics.hpp"
#include "flight/tools/flight_assemble_tool.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Output is kept as separate lines without their newlines, error text as one string, since the
// tests compare whole lines of the one and search the other.
struct ToolRun {
    int code;
    std::vector<std::string> lines;
    std::string err;
};

// The arguments are only views, so the strings behind them must live until the call returns. A
// temporary string in the argument list does, because it lasts to the end of the full expression.
ToolRun assemble(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = kex::runFlightAssembleTool(args, out, err);
    ToolRun run{code, {}, err.str()};
    std::istringstream in(out.str());
    // getline adds no extra empty line for a final newline, and empty output gives no lines at
    // all, which the bad input test relies on.
    for (std::string line; std::getline(in, line);) {
        run.lines.push_back(line);
    }
    return run;
}

// The whole line must match, spaces included, so a changed number or an extra word makes the count
// 0.
int count(const ToolRun& r, std::string_view exact) {
    int n = 0;
    for (const auto& l : r.lines) {
        n += l == exact ? 1 : 0;
    }
    return n;
}

// Counts lines, not occurrences: a line holding the part twice still counts once.
int countContaining(const ToolRun& r, std::string_view part) {
    int n = 0;
    for (const auto& l : r.lines) {
        n += l.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

// `found` is compared as a complete line, `massLine` only as a part of one, so text may follow the
// mass.
struct Model {
    const char* file;
    const char* found;
    const char* massLine;
    std::vector<const char*> plainNodes; ///< nodes outside the rules: never named in a log line
};

const Model kModels[] = {
    {"trainer.gltf",
     "GAircraft: found 11 surfaces, 7 pivots and 1 drives.",
     "aircraft trainer: mass 1111 kg",
     {"tailcone", "gear_nose", "gear_l_wheel"}},
    {"jet.gltf",
     "GAircraft: found 9 surfaces, 5 pivots and 1 drives.",
     "aircraft jet: mass 12000 kg",
     {"canopy", "gear_r"}},
    {"helicopter.gltf",
     "GAircraft: found 4 surfaces, 2 pivots and 1 drives.",
     "aircraft helicopter: mass 5000 kg",
     {"skid_l", "skid_r", "blade_0", "tailrotor_blade"}},
};

class SampleModels : public ::testing::TestWithParam<Model> {
  protected:
    // Runs after each parametrised test, even when an ASSERT ended it early.
    void TearDown() override { kex::resetFlightStatics(); }
    static std::string path(const char* file) { return std::string(KEX_CONTENT_DIR) + "/aircraft/" + file; }
};

TEST_P(SampleModels, AssembleWithTheirFoundLineAndNothingForPlainNodes) {
    const Model& m = GetParam();
    const std::string file = path(m.file);
    const ToolRun run = assemble({file, "--log"});
    // ASSERT stops here on failure, so the tool's error text is not buried under many failed line
    // checks.
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    EXPECT_EQ(count(run, m.found), 1);
    EXPECT_EQ(count(run, "GAircraft: looking for the airplane parts..."), 1);
    EXPECT_EQ(countContaining(run, m.massLine), 1);
    for (const char* plain : m.plainNodes) {
        for (const auto& line : run.lines) {
            // Only three kinds of line are searched: those starting with "GAircraft", those
            // starting with a space and those containing " has ". rfind with position 0 is a
            // starts-with test. Other lines may mention a plain node without failing.
            if (line.rfind("GAircraft", 0) == 0 || line.rfind(" ", 0) == 0 ||
                line.find(" has ") != std::string::npos) {
                EXPECT_EQ(line.find(plain), std::string::npos) << line;
            }
        }
    }
}

TEST_P(SampleModels, QuietPrintsNoAssemblyLinesAndMassOverrides) {
    const Model& m = GetParam();
    const std::string file = path(m.file);
    // 777.5 differs from the masses in kModels (1111, 12000 and 5000), so finding it shows that
    // the option took effect.
    const ToolRun run = assemble({file, "--log", "--quiet", "--mass", "777.5"});
    ASSERT_EQ(run.code, 0) << run.err;
    // With both options given, --quiet silences the assembly lines, yet the part lists asked for
    // by --log are still announced, as the last check shows.
    EXPECT_EQ(countContaining(run, "GAircraft:"), 0);
    EXPECT_EQ(countContaining(run, "mass 777.5 kg"), 1);
    EXPECT_EQ(countContaining(run, "part lists"), 1);
}

TEST_P(SampleModels, TheTableByDefaultWithoutTheLog) {
    const Model& m = GetParam();
    const ToolRun run = assemble({path(m.file)});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(countContaining(run, "GAircraft:"), 0) << "the log only with --log";
    EXPECT_EQ(countContaining(run, m.massLine), 1);
    // The trailing spaces and leading indents belong to the search text; they keep a word inside
    // another line from counting as a section.
    for (const char* section :
         {"surfaces: ", "pivots: ", "drives: ", "  span ", "  centre of mass ", "  inertia "}) {
        EXPECT_EQ(countContaining(run, section), 1) << section;
    }
    for (const std::string& line : run.lines) {
        EXPECT_LT(line.size(), 120u) << line;
        // Catches numbers in scientific notation, such as 1e-05, which would be hard to read in
        // the table.
        EXPECT_EQ(line.find("e-"), std::string::npos) << line;
        EXPECT_EQ(line.find("e+"), std::string::npos) << line;
    }
}

// Three tests for three models make nine runs.
INSTANTIATE_TEST_SUITE_P(Content, SampleModels, ::testing::ValuesIn(kModels));

TEST(FlightAssembleTool, TheTrainersTableMeasuresItsParts) {
    const ToolRun run = assemble({std::string(KEX_CONTENT_DIR) + "/aircraft/trainer.gltf"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The three counts are the same as in the trainer's found line in kModels.
    EXPECT_EQ(count(run, "surfaces: 11"), 1);
    EXPECT_EQ(count(run, "pivots: 7"), 1);
    EXPECT_EQ(count(run, "drives: 1"), 1);
    // The area is width times depth: 5.50 × 1.10 = 6.05. The centre at x = -2.75 is half the
    // width, so this wing reaches from the middle out to -5.50.
    EXPECT_EQ(
        countContaining(run, "  wing_l               5.50 x 0.15 x 1.10   6.05      (-2.75, 0.95, 0.55)"), 1);
    EXPECT_EQ(countContaining(run, "  elevator             right    elevator -6..6 deg"), 1);
    EXPECT_EQ(countContaining(run, "  propeller            propeller    2700 rpm at full throttle"), 1);
    // Twice the left wing's figures: 2 × 5.50 m of span and 2 × 6.05 m2 of area.
    EXPECT_EQ(count(run, "  span 11.00 m, wing area 12.10 m2 (the flat surfaces that lift along the nose)"),
              1);
}

TEST(FlightAssembleTool, PartTableNamesEachEntryWithTheFieldsItsLabelSet) {
    const ToolRun run =
        assemble({std::string(KEX_CONTENT_DIR) + "/aircraft/helicopter.gltf", "--log", "--quiet"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(count(run, "labeled_surfacedrives: 1"), 1);
    // The node's label is echoed before the colon and the fields it set after it: axis1:drive1
    // becomes the source name and axis1mul:4 the turns per unit.
    EXPECT_EQ(count(run, "  tailrotor_pivot_axis1:drive1_axis1mul:4_: ch1Source=any ch1SourceName=\"drive1\" "
                         "ch1PivotTurnsPerUnit=4"),
              1);
    EXPECT_EQ(count(run, "  stabilizer_surface_:"), 1) << "a bare label changes nothing";
    EXPECT_EQ(countContaining(run, "type=rotor_basic"), 1);
    EXPECT_EQ(countContaining(run, "shaftOutputPivotId=\"drive1\""), 1);
}

TEST(FlightAssembleTool, BadInputGivesOneErrorLineAndExitTwo) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("kex_assemble_")
                              .append(std::to_string(::testing::UnitTest::GetInstance()->random_seed())));
    fs::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before the tool reads it. This JSON stops inside the nodes array.
    std::ofstream(dir / "broken.gltf") << "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [";
    // Valid JSON whose scene has two root nodes; the next file has none.
    std::ofstream(dir / "two.gltf") << R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1]}],
        "nodes": [{"name": "a"}, {"name": "b"}]})";
    std::ofstream(dir / "none.gltf") << R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}]})";
    // These need names because the cases below hold views into them; views of temporaries would
    // dangle.
    const std::string broken = (dir / "broken.gltf").string();
    const std::string two = (dir / "two.gltf").string();
    const std::string none = (dir / "none.gltf").string();
    const std::string missing = (dir / "missing.gltf").string();
    const std::string folder = dir.string();
    // The first five are paths that give no usable model, the rest are command lines with a
    // missing, malformed, negative, unknown or surplus argument. The empty entry passes no
    // arguments at all.
    const std::vector<std::vector<std::string_view>> cases = {
        {missing},
        {broken},
        {two},
        {none},
        {folder},
        {},
        {two, "--mass"},
        {two, "--mass", "heavy"},
        {two, "--mass", "-1"},
        {two, "--wings"},
        {two, broken},
    };
    for (const auto& args : cases) {
        const ToolRun run = assemble(args);
        EXPECT_EQ(run.code, 2);
        // A failing run must leave the normal output empty, so nothing half finished gets printed
        // before the error.
        EXPECT_TRUE(run.lines.empty());
        ASSERT_FALSE(run.err.empty());
        // Position 0 limits rfind to the start of the text, so the prefix has to come first.
        EXPECT_EQ(run.err.rfind("kexcity flight assemble: ", 0), 0u) << run.err;
    }
    EXPECT_NE(assemble({two}).err.find("2 root nodes"), std::string::npos);
    EXPECT_NE(assemble({missing}).err.find("no such file"), std::string::npos);
    fs::remove_all(dir);
    // This test has no fixture to do the reset for it.
    kex::resetFlightStatics();
}

} // namespace
