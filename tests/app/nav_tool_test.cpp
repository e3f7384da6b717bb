/*
 * Runs the navigation tool as a separate process on a small test block and on the full city, and
 * checks what it prints. The tool builds or loads a walkable mesh, then answers a question about
 * it, such as a path between two points or the nearest point to a place, or writes it to a file.
 * Exit code 1 stands for a question without an answer and 2 for a request that could not be
 * carried out.
 */
#include "support/run_app.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using ToolRun = kex::test::AppRun;

ToolRun nav(const std::string& args) {
    return kex::test::runApp("", "nav " + args);
}

// The quotes are part of the text, so options can be added after it and a folder with spaces still
// reaches the tool as one argument.
const std::string kBlock = "'" + std::string(KEX_TEST_DATA_DIR) + "/nav_block.gltf'";

TEST(NavTool, ABlockModelGivesItsMeshPathsAndPoints) {
    struct Case {
        std::string args;
        int exitCode;
        const char* expect;
        const char* why;
    };
    // The straight line from z -7 to z 7 is 14 long, so a length of 22 shows that the path goes
    // round the building. The sample at height 0.8 finds the pavement at 0.28, which is 0.52 below
    // and inside the radius of 1; from height 30 nothing is in reach.
    const Case cases[] = {
        {kBlock, 0, "polygons", "the mesh is built and counted"},
        {kBlock + " --path 0,0.3,-7 0,0.3,7", 0, "length 22.", "around the building"},
        {kBlock + " --path -10,0,0 -30,2,0", 0, "-30.00,2.00,0.00", "up the tipped box of the ramp"},
        {kBlock + " --path 0,0,-14 0,5.3,0", 1, "no path", "into the building"},
        {kBlock + " --sample 0,0.8,-7 1", 0, "nearest point 0.00,0.28,-7.00", "the pavement below"},
        {kBlock + " --sample 0,30,-7 1", 1, "no point within 1", "far above everything"},
        {kBlock + " --sample 0,0,0", 2, "--sample takes", "a radius is missing"},
        {kBlock + " --path 1,2 3,4,5", 2, "--path takes", "a point of two numbers"},
        {kBlock + " --fly", 2, "unknown argument '--fly'", "an unknown option"},
        {"", 2, "a scene name or a model file is needed", "nothing to build"},
        {"NoSuchScene", 2, "no scene of the build and no file is named 'NoSuchScene'", "unknown name"},
        {"help", 0, "usage: kexcity nav", "help"},
    };
    for (const Case& c : cases) {
        const ToolRun r = nav(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.why << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.why << "\n" << r.out;
    }
}

TEST(NavTool, TheCityFileLoadsAsTheGameLoadsItWithTheBakedMeshBesideIt) {
    // Mission 0's spawn point, on a pavement.
    const ToolRun r =
        nav("'" + std::string(KEX_CONTENT_DIR) + "/city/city.gltf' --sample -102.2,0.15,-159.5 1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("tiles 0,"), std::string::npos) << "its triangle meshes are walked on\n" << r.out;
    EXPECT_EQ(r.out.find("building it again"), std::string::npos)
        << "the committed bake is stale: kexcity nav content/city/city.gltf --bake content/city/city.nav\n"
        << r.out;
    // Only x is compared: the height and z may shift a little when the point is moved onto the
    // mesh.
    EXPECT_NE(r.out.find("nearest point -102.20,"), std::string::npos) << r.out;
}

TEST(NavTool, BakesAMeshToAFile) {
    const kex::test::TempDir dir("nav");
    const std::string out = (dir / "block.nav").string();
    const ToolRun r = nav(kBlock + " --bake '" + out + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("baked to"), std::string::npos) << r.out;
    // The message alone does not prove that anything was written; the size rules out an empty file
    // or a bare header.
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
    // Neither "no" nor "such" exists in the new folder, so the file cannot be opened for writing.
    const ToolRun bad = nav(kBlock + " --bake '" + (dir / "no" / "such" / "folder.nav").string() + "'");
    EXPECT_EQ(bad.exitCode, 2) << bad.out;
    EXPECT_NE(bad.out.find("could not be written"), std::string::npos) << bad.out;
}

} // namespace
