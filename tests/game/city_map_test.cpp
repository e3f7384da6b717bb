/*
 * Checks the city from three sides: the generator script that writes its files, the tool that
 * reports on them, and the loaded city as a physical world. The tool is called in process with
 * string streams, so its exit code and text can be compared. The world tests share one runtime and
 * one loaded city; they drop bodies onto it, let time pass and look at where these came to rest
 * and which triggers they entered. Each test removes its own bodies afterwards, so the next one
 * does not meet them.
 */
#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/city_tool.hpp"
#include "game/game_components.hpp"
#include "platform/game_object.hpp"
#include "platform/layers.hpp"
#include "platform/log.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

const std::string kFixture = std::string(KEX_TEST_DATA_DIR) + "/city/broken_city.gltf";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so two missing files would compare equal unless emptiness is ruled out first.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool havePython() {
    // Both output streams are discarded, as the exit code alone tells whether the interpreter
    // starts.
    return std::system("python3 -c 'import sys' >/dev/null 2>&1") == 0;
}

/// Runs the city generator with its arguments; true when it exited with 0.
bool runGenerator(const std::string& arguments) {
    // The script's path is put in single quotes for the shell, and the callers quote their
    // directories likewise. Standard output is dropped, but the script's error output stays
    // visible.
    const std::string command =
        "python3 '" + std::string(KEX_CONTENT_DIR) + "/tools/make_city.py' " + arguments + " >/dev/null";
    return std::system(command.c_str()) == 0;
}

TEST(CityGeneratorTest, WritesTheSameBytesTwiceAndTheCommittedFilesAreItsOutput) {
    if (!havePython()) {
        GTEST_SKIP() << "python3 is not installed: the city generator cannot be checked";
    }
    test::TempDir first("kex-city");
    test::TempDir second("kex-city");
    ASSERT_TRUE(runGenerator("'" + first.path().string() + "'"));
    ASSERT_TRUE(runGenerator("'" + second.path().string() + "'"));
    // Two runs into separate directories reveal output that depends on the time, on a changing
    // order or on the directory. The comparison with the committed copy reveals a file that was
    // edited by hand or left stale.
    for (const char* name : {"city.gltf", "city.bin"}) {
        const std::string a = readFile(first / name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, readFile(second / name)) << name << " differs between two runs";
        // The comparison is made inside EXPECT_TRUE, so a mismatch prints the advice and not the
        // contents of both files.
        EXPECT_TRUE(a == readFile(std::string(KEX_CONTENT_DIR) + "/city/" + name))
            << "content/city/" << name << " is not what content/tools/make_city.py writes: run it and commit";
    }
    // The two files together have to stay under 5 MiB, which is 5,242,880 bytes.
    EXPECT_LT(readFile(first / "city.gltf").size() + readFile(first / "city.bin").size(), 5u * 1024u * 1024u);

    test::TempDir fixture("kex-city");
    ASSERT_TRUE(runGenerator("--fixture '" + fixture.path().string() + "'"));
    for (const char* name : {"broken_city.gltf", "broken_city.bin"}) {
        EXPECT_TRUE(readFile(fixture / name) == readFile(std::string(KEX_TEST_DATA_DIR) + "/city/" + name))
            << "tests/data/city/" << name << " is not what make_city.py --fixture writes";
    }
}

struct ToolRun {
    int code{0};
    std::string out;
    std::string err;
};

// Keeps the two streams apart, so a test can tell the report from the error messages.
ToolRun runTool(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.code = runCityTool(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::vector<std::string> problemLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("problem: ")) {
            // The prefix is nine characters long with its space, so this leaves the bare message.
            lines.push_back(line.substr(9));
        }
    }
    return lines;
}

TEST(CityToolTest, FindsNoProblemInTheCommittedCity) {
    // Without a file argument the tool reads the city it finds by default.
    const ToolRun run = runTool({});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_TRUE(problemLines(run.out).empty()) << run.out;
    EXPECT_NE(run.out.find("no problem found"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("markers "), std::string::npos) << run.out;
}

TEST(CityToolTest, TheBrokenFixtureHasExactlyItsThreeProblems) {
    const ToolRun run = runTool({kFixture});
    // Exit code 1 means that problems were found, as distinct from 0 for a sound city and 2 for
    // bad arguments or an unreadable file.
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    const std::vector<std::string> problems = problemLines(run.out);
    ASSERT_EQ(problems.size(), 3u) << run.out;
    EXPECT_EQ(problems[0], "mission 4 has no spawn point (marker \"SpawnPoint4\")");
    // The start of the line is matched exactly and the object that the ray met is looked for
    // separately, which leaves the coordinates of the hit open.
    EXPECT_TRUE(problems[1].starts_with(
        "spawn point \"SpawnPoint5\" at (55.0, 0.2, 55.0) is not on a pavement or road"))
        << problems[1];
    EXPECT_NE(problems[1].find("District_Fixture_Buildings"), std::string::npos) << "names what the ray met";
    EXPECT_EQ(problems[2], "traffic lane \"Lane_Broken\" ends without a junction");
}

TEST(CityToolTest, ListsMarkersAndTellsWhatIsUnderAPoint) {
    // Both options are given in one run, so each has to add its own output without displacing the
    // other's.
    const ToolRun run = runTool({"--list", "SpawnPoint", "--at", "0,0"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("SpawnPoint4 159.5 0.2 -402.2 mission 4\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(
                  "at 0.0, 0.0: \"District_Central_Ground_asphalt\" at height 0.00 on layer 8 \"MiniMap\""),
              std::string::npos)
        << run.out;
    // A point at x = 5000 lies far outside the city, so the ray down has nothing to meet.
    const ToolRun off = runTool({"--at", "5000,0"});
    EXPECT_NE(off.out.find("at 5000.0, 0.0: nothing below"), std::string::npos) << off.out;
}

TEST(CityToolTest, BadArgumentsAndUnreadableFilesExitWithTwo) {
    test::TempDir dir("kex-city");
    {
        // The array is left open, so parsing fails at the end of the text; the stream closes with
        // the inner scope, before the tool reads the file.
        std::ofstream damaged(dir / "damaged.gltf");
        damaged << "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [";
    }
    // The cases hold string views, so these two strings have to live until the last run of the
    // tool.
    const std::string damaged = (dir / "damaged.gltf").string();
    const std::string missing = (dir / "missing.gltf").string();
    struct Case {
        std::vector<std::string_view> args;
        const char* why;
    };
    const Case cases[] = {
        {{"--at"}, "an option without its value"},
        {{"--at", "1;2"}, "X,Z without a comma"},
        {{"--at", "1,nan"}, "a coordinate that is no number"},
        {{"--bogus"}, "an unknown option"},
        {{"a.gltf", "b.gltf"}, "two files"},
        {{missing}, "a missing file"},
        {{damaged}, "a damaged file"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.code, 2) << c.why << "\n" << run.out << run.err;
        EXPECT_TRUE(run.err.starts_with("kexcity city: ")) << c.why << ": " << run.err;
        // Cuts off the first line, which leaves nothing or the usage text. If there were no
        // newline at all, find() would give npos, adding 1 would wrap to 0, and the whole text
        // would be kept and fail the next check.
        const std::string rest = run.err.substr(run.err.find('\n') + 1);
        EXPECT_TRUE(rest.empty() || rest.starts_with("usage:")) << c.why << ": one error line\n" << run.err;
    }
}

/// Records the triggers its body enters.
class TriggerProbe final : public engine::Behaviour {
    ENGINE_COMPONENT(TriggerProbe)
  public:
    std::vector<std::string> entered;
    // Stores the other object's name and not a pointer, so the list stays usable after that object
    // is gone. Names are kept in the order of entry, and entering again adds the name again.
    void onTriggerEnter(engine::Collider& other) override { entered.push_back(other.gameObject().name()); }
};

/// The committed city, loaded once for the suite, with bodies dropped onto it.
class CityWorldTest : public ::testing::Test {
  protected:
    // The runtime is made first because the city's objects live in it. If the load fails, the
    // assert returns early and the city pointer stays null.
    static void SetUpTestSuite() {
        runtime = std::make_unique<engine::Runtime>();
        registerGameComponents();
        CityMap::LoadResult loaded = CityMap::load(CityMap::defaultPath());
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
        city = loaded.city;
    }
    // The pointer does not own the map, so it is cleared before the runtime that holds the map
    // goes away.
    static void TearDownTestSuite() {
        city = nullptr;
        runtime.reset();
    }
    // The destruction is deferred, so one frame is stepped to let it take effect before the next
    // test begins.
    void TearDown() override {
        for (GameObject* go : made) {
            engine::Object::destroy(go);
        }
        runtime->step(kFrame);
    }

    // Makes a dynamic body whose origin is the centre of its shape: a capsule 1.8 m tall, with its
    // feet 0.9 m below the origin, or a sphere of radius 0.3 m. Frozen rotation keeps the capsule
    // upright and the sphere from rolling. The body is noted in the list that TearDown() empties
    // from the world.
    GameObject& body(const std::string& name, const Vector3& at, bool capsule) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        auto& rb = go.addComponent<engine::Rigidbody>();
        rb.setMass(80.0f);
        rb.setFreezeRotation(true);
        if (capsule) {
            auto& c = go.addComponent<engine::CapsuleCollider>();
            c.setRadius(0.3f);
            c.setHeight(1.8f);
        } else {
            go.addComponent<engine::SphereCollider>().setRadius(0.3f);
        }
        go.addComponent<TriggerProbe>();
        made.push_back(&go);
        return go;
    }

    static inline std::unique_ptr<engine::Runtime> runtime;
    static inline CityMap* city{nullptr};
    std::vector<GameObject*> made;
};

TEST_F(CityWorldTest, LayersAreNamedAndTheCityAnswersItsTypedQuestions) {
    EXPECT_EQ(engine::LayerMask::layerToName(CityMap::kGroundLayer), "MiniMap");
    EXPECT_EQ(engine::LayerMask::layerToName(CityMap::kBuildingLayer), "Buildings");
    EXPECT_EQ(CityMap::instance.get(), city);
    EXPECT_FLOAT_EQ(city->lowerBound(), -30.0f);

    const std::optional<Runway> runway = city->runway();
    ASSERT_TRUE(runway.has_value());
    EXPECT_NEAR(runway->length, 900.0f, 1e-3f);
    EXPECT_NEAR(runway->width, 30.0f, 1e-3f);
    EXPECT_NEAR(runway->direction().x, 1.0f, 1e-4f) << "the take-off run heads +X";
    // From x = -450, 900 m along +X put the far end at x = 450.
    EXPECT_NEAR(runway->start.x, -450.0f, 0.01f);
    // Both ends and the middle are probed, so a runway that slopes or sags there fails even when
    // its start is right.
    for (const Vector3& p : {runway->start, runway->end, (runway->start + runway->end) * 0.5f}) {
        const auto hit = CityMap::groundAt(p.x, p.z);
        ASSERT_TRUE(hit.has_value());
        EXPECT_TRUE(hit->object.starts_with("District_Airfield_Ground_")) << hit->object;
        EXPECT_NEAR(hit->point.y, runway->start.y, 0.02f) << "the runway is flat (up to its paint)";
    }

    const std::vector<TrafficLane> lanes = city->trafficLanes();
    ASSERT_FALSE(lanes.empty());
    // Two waypoints are the least that give a lane a direction, and the junction with its exits
    // gives traffic a way on at the end.
    for (const TrafficLane& lane : lanes) {
        EXPECT_GE(lane.waypoints.size(), 2u) << lane.name;
        EXPECT_FALSE(lane.junction.empty()) << lane.name;
        EXPECT_FALSE(lane.exits.empty()) << lane.name << " ends at a junction with no way on";
        EXPECT_GT(lane.speedLimit, 0.0f) << lane.name;
    }
    const std::vector<CityMarker*> checkpoints = city->markers("Checkpoint", 2);
    ASSERT_GE(checkpoints.size(), 3u);
    // The marker at position i has to carry index i, so the list is sorted, starts at 0 and has
    // neither holes nor doubles.
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        EXPECT_EQ(checkpoints[i]->index, static_cast<int>(i)) << "in chain order";
    }
    EXPECT_FALSE(city->pedestrianAreas().empty());
    EXPECT_FALSE(city->parkingSpots("car").empty());
    EXPECT_FALSE(city->parkingSpots("bike").empty());
    EXPECT_EQ(city->parkingSpots("helicopter").size(), 2u) << "one on a roof, one at the airfield";
    ASSERT_FALSE(city->parkingSpots("trainer").empty());
    const Vector3 apron = city->parkingSpots("trainer").front().position;
    EXPECT_TRUE(CityMap::standsOnGround(apron)) << "the trainer parks on the apron";
    const std::vector<CityArea> water = city->waterZones();
    ASSERT_EQ(water.size(), 1u);
    ASSERT_TRUE(water[0].object);
    EXPECT_TRUE(water[0].object->compareTag("water"));
    EXPECT_TRUE(city->problems().empty());
}

TEST_F(CityWorldTest, EveryMissionsPlayerStandsOnWalkableGroundAfterFiveSeconds) {
    // The nine players are dropped into the same world and simulated together, so the five seconds
    // are spent once and not per mission.
    std::vector<GameObject*> players;
    for (int m = 0; m < 9; ++m) {
        const engine::Transform* spawn = city->spawnPoint(m);
        ASSERT_NE(spawn, nullptr) << "mission " << m;
        EXPECT_TRUE(CityMap::standsOnGround(spawn->position())) << "mission " << m;
        // The capsule's centre goes 0.95 m above the marker and its feet are 0.9 m below the
        // centre, so each player starts with a drop of 5 cm.
        players.push_back(
            &body("Player" + std::to_string(m), spawn->position() + Vector3{0, 0.95f, 0}, true));
    }
    runtime->runFor(5.0f, kFrame);
    for (int m = 0; m < 9; ++m) {
        const Vector3 spawn = city->spawnPoint(m)->position();
        const Vector3 p = players[static_cast<std::size_t>(m)]->transform().position();
        // Takes off half the capsule's height to get from its centre back to its feet.
        const Vector3 feet = p - Vector3{0, 0.9f, 0};
        EXPECT_NEAR(feet.y, spawn.y, 0.05f)
            << "mission " << m << ": the player neither fell through nor sank";
        EXPECT_NEAR(feet.x, spawn.x, 0.1f) << "mission " << m << ": no wall pushed the player aside";
        EXPECT_NEAR(feet.z, spawn.z, 0.1f) << "mission " << m << ": no wall pushed the player aside";

        const CityMarker* root = city->marker("MissionRoot", m);
        ASSERT_NE(root, nullptr) << "mission " << m;
        const Vector3 r = root->transform().position();
        // A mission root gets no body of its own; a ray down at its x and z is enough to tell the
        // layer and the height of the ground there.
        const auto hit = CityMap::groundAt(r.x, r.z);
        ASSERT_TRUE(hit.has_value()) << "mission " << m;
        EXPECT_EQ(hit->layer, CityMap::kGroundLayer) << "mission " << m;
        EXPECT_NEAR(hit->point.y, r.y, 0.05f)
            << "mission " << m << ": the mission point stands on the ground";
    }
}

TEST_F(CityWorldTest, ABodyDroppedAtTheFallOutHeightIsBelowTheLowerBoundAndInTheFallZone) {
    // Off the city's east edge there is nothing to land on.
    GameObject& falling = body("Falling", {900.0f, city->lowerBound(), 0.0f}, false);
    GameObject& standing = body("Standing", {0.0f, 1.0f, 0.0f}, false);
    runtime->runFor(1.0f, kFrame);
    EXPECT_TRUE(city->isBelowLowerBound(falling.transform().position()));
    EXPECT_FALSE(city->isBelowLowerBound(standing.transform().position())) << "the street holds it";
    const auto& entered = falling.getComponent<TriggerProbe>()->entered;
    // The zone is looked for within the list, so other triggers entered on the way down would not
    // matter.
    EXPECT_NE(std::find(entered.begin(), entered.end(), "FallZone"), entered.end());
}

TEST_F(CityWorldTest, ABodyFallingIntoTheHarbourEntersTheWaterTrigger) {
    const CityArea water = city->waterZones().front();
    // The swimmer takes its z from the zone itself, so it still drops over the water if the zone
    // is moved along z; the walker's place is fixed.
    GameObject& swimmer = body("Swimmer", {0.0f, 1.0f, water.position.z}, false);
    GameObject& walker = body("Walker", {0.0f, 1.0f, -770.0f}, false);
    runtime->runFor(2.0f, kFrame);
    // Equality with a list of one name means that the water was entered once and that no other
    // trigger was entered at all.
    EXPECT_EQ(swimmer.getComponent<TriggerProbe>()->entered, std::vector<std::string>{water.name});
    EXPECT_TRUE(walker.getComponent<TriggerProbe>()->entered.empty()) << "the quay is dry";
    EXPECT_GT(swimmer.transform().position().y, -12.5f) << "the harbour bed holds it inside the water";
}

} // namespace
} // namespace kex
