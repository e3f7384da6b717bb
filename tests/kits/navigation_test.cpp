/*
 * Exercises navigation on a small block with a building, a kerb, a ramp up to a platform and a
 * wall. The fixture builds the block, and mesh() fetches the active scene's mesh, which the tests
 * query directly or through agents walking on it. Agents, obstacles and the crowd act as frames
 * are stepped, so a test changes something, runs for a time or until a condition holds, and then
 * asserts. Expectations on walked positions are mostly bounds, since exact steering is not what is
 * being checked.
 */
#include "kits/navigation/nav_geometry.hpp"
#include "kits/navigation/nav_mesh.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"
#include "kits/navigation/nav_mesh_obstacle.hpp"
#include "kits/navigation/nav_mesh_settings.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;
using kextest::NavBlock;
using kit::NavMesh;
using kit::NavMeshAgent;

constexpr float kFrame = 1.0f / 60.0f;

// The log capture lives as long as the fixture, so warnings raised while frames run can be counted
// at the end of a test.
class NavigationTest : public ::testing::Test {
  protected:
    void SetUp() override { NavBlock::build(); }

    NavMesh& mesh() {
        NavMesh* m = NavMesh::of(engine::SceneManager::GetActiveScene());
        EXPECT_NE(m, nullptr);
        return *m;
    }

    // The object is positioned before the agent is added, so the agent starts out at this spot and
    // not at the origin.
    NavMeshAgent& agentAt(const std::string& name, const Vector3& at) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        return go.addComponent<NavMeshAgent>();
    }

    /// Runs frames until done() or the time is up; true when done() came.
    template <class F> bool runUntil(float seconds, F done) {
        // done() is asked after each step, not before the first. A predicate that returns false
        // throughout makes this a plain timed run that can sample something every frame.
        for (float t = 0; t < seconds; t += kFrame) {
            runtime.step(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    engine::Runtime runtime;
    engine::LogCapture logs;
};

TEST_F(NavigationTest, TheBlockBuildsATiledMeshAroundTheBuilding) {
    NavMesh& m = mesh();
    EXPECT_TRUE(m.error().empty()) << m.error();
    EXPECT_GT(m.tileCount(), 4) << "the block spans several tiles";
    EXPECT_GT(m.polygonCount(), 0);
    // The triangulation holds three indices per triangle and one area per triangle, so the
    // triangle starting at index i has its area at i / 3.
    const kit::NavMeshTriangulation tri = m.calculateTriangulation();
    ASSERT_FALSE(tri.indices.empty());
    EXPECT_EQ(tri.indices.size(), tri.areas.size() * 3);
    for (std::size_t i = 0; i < tri.indices.size(); i += 3) {
        const Vector3 c = (tri.vertices[static_cast<std::size_t>(tri.indices[i])] +
                           tri.vertices[static_cast<std::size_t>(tri.indices[i + 1])] +
                           tri.vertices[static_cast<std::size_t>(tri.indices[i + 2])]) *
                          (1.0f / 3.0f);
        // Only low triangles are tested by their centre: the roof lies over the same footprint and
        // is rightly part of the mesh.
        if (c.y < 5.0f) {
            ASSERT_FALSE(NavBlock::insideBuilding(c, 0.1f))
                << "ground inside the building at " << c.x << ", " << c.z;
        }
        EXPECT_EQ(tri.areas[i / 3], kit::kWalkableArea);
    }
}

TEST_F(NavigationTest, SamplePositionFindsTheNearestPointWithinASphere) {
    NavMesh& m = mesh();
    // This first answer yields a point known to lie on the mesh, and the cases below are offsets
    // from it.
    const auto onPavement = m.samplePosition({0, NavBlock::kKerb, -7}, 0.5f, 1);
    ASSERT_TRUE(onPavement.has_value());
    const Vector3 p = onPavement->position;
    EXPECT_NEAR(p.y, NavBlock::kKerb, 0.15f);

    // The roof's walkable edge, to place a point diagonally off it.
    float roofEdge = -std::numeric_limits<float>::infinity();
    float roofY = 0;
    float roofZ = 0;
    // Finds the easternmost vertex above 9 m. Starting from minus infinity lets the first roof
    // vertex win, and leaves a value that fails the assertion below if there is none.
    for (const Vector3& v : m.calculateTriangulation().vertices) {
        if (v.y > 9.0f && v.x > roofEdge) {
            roofEdge = v.x;
            roofY = v.y;
            roofZ = v.z;
        }
    }
    ASSERT_GT(roofEdge, 0.0f) << "the roof is walkable";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector3 point;
        float radius;
        int mask;
        bool hit;
        float expectY;
        const char* why;
    };
    // The two roof cases tell a sphere from a box. An offset of 0.6 m out and 0.6 m up is within
    // 0.7 m on each axis but about 0.85 m away, so it must miss; 0.3 m and 0.3 m is about 0.42 m
    // away and must hit. A mask of -1 has every bit set.
    const Case cases[] = {
        {p, 0.1f, 1, true, p.y, "a point on the mesh gives itself"},
        {p + Vector3{0, 0.5f, 0}, 1.0f, 1, true, p.y, "0.5 m above gives the point below"},
        {{roofEdge + 0.6f, roofY + 0.6f, roofZ},
         0.7f,
         1,
         false,
         0,
         "inside Detour's box, outside the sphere"},
        {{roofEdge + 0.3f, roofY + 0.3f, roofZ}, 0.7f, 1, true, roofY, "inside the sphere"},
        {p, 1.0f, 0, false, 0, "area mask 0 lets nothing through"},
        {p, 1.0f, -1, true, p.y, "every area"},
        {{nan, 0, 0}, 1.0f, 1, false, 0, "not a number"},
        {{inf, 0, 0}, 1.0f, 1, false, 0, "infinite point"},
        {p, nan, 1, false, 0, "radius not a number"},
        {p, inf, 1, false, 0, "infinite radius"},
        {p, -1.0f, 1, false, 0, "negative radius"},
        {{0, 30, -7}, 1.0f, 1, false, 0, "far above everything"},
    };
    for (const Case& c : cases) {
        const auto hit = m.samplePosition(c.point, c.radius, c.mask);
        ASSERT_EQ(hit.has_value(), c.hit) << c.why;
        if (hit) {
            EXPECT_NEAR(hit->position.y, c.expectY, 0.05f) << c.why;
            EXPECT_LE(hit->distance, c.radius) << c.why;
        }
    }

    // Building from no geometry counts as success, so having no ground is not an error; queries on
    // such a mesh simply find nothing.
    NavMesh empty(*engine::SceneManager::GetActiveScene());
    EXPECT_TRUE(empty.build(kit::NavGeometry{}, kit::NavMeshSettings{}));
    EXPECT_FALSE(empty.samplePosition({0, 0, 0}, 10.0f, -1).has_value()) << "an empty mesh has no point";
    EXPECT_FALSE(empty.calculatePath({0, 0, 0}, {1, 0, 0}).corners.size() > 0);
}

TEST_F(NavigationTest, APathGoesAroundTheBuildingAndUpTheRampButNotOverTheWall) {
    NavMesh& m = mesh();
    const kit::NavMeshPath around = m.calculatePath({0, NavBlock::kKerb, -7}, {0, NavBlock::kKerb, 7});
    ASSERT_EQ(around.status, kit::NavMeshPathStatus::PathComplete);
    EXPECT_GT(around.length(), 15.0f) << "longer than the 14 m straight through";
    // Length alone would not reveal a cut corner, so each straight piece is sampled at about
    // twenty points.
    for (std::size_t i = 1; i < around.corners.size(); ++i) {
        for (float s = 0; s <= 1.0f; s += 0.05f) {
            const Vector3 q = around.corners[i - 1] + (around.corners[i] - around.corners[i - 1]) * s;
            ASSERT_FALSE(NavBlock::insideBuilding(q)) << "the path crosses the building";
        }
    }
    // The end height is checked as well, because a path could otherwise finish on the ground
    // beside or below the platform.
    const kit::NavMeshPath up = m.calculatePath({-10, 0, 0}, {-30, NavBlock::kPlatformHeight, 0});
    ASSERT_EQ(up.status, kit::NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(up.corners.back().y, NavBlock::kPlatformHeight, 0.2f);

    // The ends are only 4 m apart in a straight line, so a length over 30 m can only be the way
    // round.
    const kit::NavMeshPath overWall = m.calculatePath({10, 0, 0}, {14, 0, 0});
    ASSERT_EQ(overWall.status, kit::NavMeshPathStatus::PathComplete);
    EXPECT_GT(overWall.length(), 30.0f) << "around the wall's ends, never over 1 m";
}

TEST_F(NavigationTest, AnAgentSentPastTheBuildingArrivesAlongThePavement) {
    NavMeshAgent& agent = agentAt("Walker", {0, NavBlock::kKerb, -7});
    agent.stoppingDistance = 0.5f;
    // One frame lets the agent join the mesh before it is given a destination.
    runtime.step(kFrame);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.setDestination({0, NavBlock::kKerb, 7}));
    EXPECT_TRUE(agent.pathPending()) << "pending until the crowd has a path";
    // An infinite distance while the path is pending keeps a caller that only compares it with
    // stoppingDistance from taking the agent as arrived.
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    bool crossed = false;
    const bool arrived = runUntil(20.0f, [&] {
        // The flag is kept once set, so even a single frame inside the building is remembered.
        crossed = crossed || NavBlock::insideBuilding(agent.transform().position(), 0.05f);
        return !agent.pathPending() && agent.remainingDistance() <= agent.stoppingDistance;
    });
    ASSERT_TRUE(arrived) << "remaining " << agent.remainingDistance();
    EXPECT_FALSE(crossed);
    EXPECT_TRUE(agent.hasPath());
    // Arrival is declared within stoppingDistance, so another second lets the agent settle before
    // its speed and place are judged.
    runtime.runFor(1.0f);
    EXPECT_LT(agent.desiredVelocity().magnitude(), 1e-4f) << "arrived, it wants to go nowhere";
    EXPECT_LT(Vector3::distance(agent.transform().position(), {0, NavBlock::kKerb, 7}), 1.0f);
}

TEST_F(NavigationTest, AnAgentHighAboveTheMeshWaitsUntilItIsNearIt) {
    NavMeshAgent& agent = agentAt("Dropped", {-2, 20, -12});
    // The agent must not drive the object here, because the test moves the transform by hand.
    agent.updatePosition = false;
    // Accepted although the agent is 20 m up and not on the mesh; the destination is kept, but no
    // path is pending for it yet.
    EXPECT_TRUE(agent.setDestination({2, 0, -12}));
    runtime.runFor(0.2f);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_EQ(agent.desiredVelocity(), Vector3{});
    // Now 1 m above the street, near enough to join. No second setDestination() follows, so the
    // path found below comes from the earlier call.
    agent.transform().setPosition({-2, 1.0f, -12});
    runtime.runFor(0.5f);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath()) << "the waiting destination is planned on joining";
    EXPECT_GT(agent.desiredVelocity().magnitude(), 0.1f);
}

TEST_F(NavigationTest, TimeScaleZeroHoldsAgentsAndDisablingLeavesTheCrowd) {
    NavMeshAgent& agent = agentAt("Walker", {-2, 0, -12});
    runtime.step(kFrame);
    ASSERT_TRUE(agent.setDestination({10, 0, -12}));
    runtime.runFor(0.5f);
    const Vector3 before = agent.transform().position();
    engine::Time::setTimeScale(0.0f);
    runtime.runFor(0.5f);
    // Exact equality is meant: at time scale zero the agent may not creep even by rounding.
    EXPECT_EQ(agent.transform().position(), before);
    // Put back to one before the agent is disabled, since a zero scale would also hold it still
    // and the next check would prove nothing.
    engine::Time::setTimeScale(1.0f);
    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    runtime.runFor(0.5f);
    EXPECT_EQ(agent.transform().position(), before) << "a disabled agent leaves its object alone";
    // No new destination is given, so walking on shows that the old one survives being disabled.
    agent.setEnabled(true);
    runtime.runFor(1.0f);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_GT(agent.transform().position().x, before.x + 0.5f) << "it walks on from where it stood";
}

TEST_F(NavigationTest, ACarvingObstacleOnTheOnlyWayUpStopsAgentsShortUntilRemoved) {
    GameObject& block = GameObject::create("Barrier");
    // The barrier stands at x = -20, between the agent at -10 and the platform at -30, and reaches
    // 7 m to either side in z to close the ramp's width.
    block.transform().setPosition({-20, 1, 0});
    auto& obstacle = block.addComponent<kit::NavMeshObstacle>();
    obstacle.carving = true;
    obstacle.size = {1.5f, 4, 14};
    NavMeshAgent& agent = agentAt("Climber", {-10, 0, 0});
    // Carving takes effect as frames run, so the obstacle gets half a second before the mesh is
    // queried.
    runtime.runFor(0.5f);
    EXPECT_TRUE(obstacle.isCarved());
    const Vector3 top{-30, NavBlock::kPlatformHeight, 0};
    EXPECT_NE(mesh().calculatePath({-10, 0, 0}, top).status, kit::NavMeshPathStatus::PathComplete);
    // Succeeds even though no complete path exists; the agent may set off but must stop short.
    ASSERT_TRUE(agent.setDestination(top));
    float highest = 0;
    // Runs the full 8 s, since the lambda never reports done; its work is to record the greatest
    // height reached.
    runUntil(8.0f, [&] {
        highest = std::max(highest, agent.transform().position().y);
        return false;
    });
    EXPECT_LT(highest, 1.0f) << "it never gets past the barrier up the ramp";

    engine::Object::destroy(block);
    // The hole closes over some frames after the obstacle is gone, so the path is polled, not
    // asked for once.
    const bool open = runUntil(0.5f, [&] {
        return mesh().calculatePath({-10, 0, 0}, top).status == kit::NavMeshPathStatus::PathComplete;
    });
    EXPECT_TRUE(open) << "the way up returns within a few frames";
    ASSERT_TRUE(agent.setDestination(top));
    EXPECT_TRUE(
        runUntil(15.0f, [&] { return agent.transform().position().y > NavBlock::kPlatformHeight - 0.3f; }));
}

TEST_F(NavigationTest, ACarvingObstacleOnOneOfTwoWaysSendsPathsTheOtherWay) {
    const Vector3 south{0, NavBlock::kKerb, -7};
    const Vector3 north{0, NavBlock::kKerb, 7};
    // Everything west of the building closed off, from its wall to the block's end.
    GameObject& barrier = GameObject::create("Barrier");
    // With a width of 33 m centred on x = -21.5, the barrier spans x from -38 to -5.
    barrier.transform().setPosition({-21.5f, 1, 0});
    auto& obstacle = barrier.addComponent<kit::NavMeshObstacle>();
    obstacle.carving = true;
    obstacle.size = {33, 4, 1};
    NavMeshAgent& agent = agentAt("Walker", south);
    runtime.runFor(0.5f);
    const kit::NavMeshPath east = mesh().calculatePath(south, north);
    ASSERT_EQ(east.status, kit::NavMeshPathStatus::PathComplete);
    // Both ends lie at x = 0, so a path round the east side has no corner with a negative x beyond
    // rounding.
    for (const Vector3& c : east.corners) {
        EXPECT_GE(c.x, -0.01f) << "the path goes round the east side";
    }
    EXPECT_GT(east.corners.size(), 2u) << "round, not through";
    ASSERT_TRUE(agent.setDestination(north));
    float westmost = 0;
    runUntil(20.0f, [&] {
        // Starts at 0 and only falls, so a walk that stays east leaves it at 0.
        westmost = std::min(westmost, agent.transform().position().x);
        return Vector3::distance(agent.transform().position(), north) < 0.5f;
    });
    EXPECT_GT(westmost, -0.5f) << "the agent never goes west";
    EXPECT_LT(Vector3::distance(agent.transform().position(), north), 0.5f) << "and arrives";
}

TEST_F(NavigationTest, AgentsBeyondTheCrowdsCapacityOrWidthAreRefusedWithAWarning) {
    auto& settings = GameObject::create("Nav").addComponent<kit::NavMeshSettings>();
    settings.crowdCapacity = 2;
    settings.maxAgentRadius = 0.6f;
    // The mesh takes up the new crowd limits in this rebuild, which is why it comes before the
    // agents are made.
    ASSERT_TRUE(mesh().rebuild());
    NavMeshAgent& a = agentAt("A", {-2, 0, -12});
    NavMeshAgent& b = agentAt("B", {0, 0, -12});
    NavMeshAgent& c = agentAt("C", {2, 0, -12});
    NavMeshAgent& wide = agentAt("Wide", {4, 0, -12});
    // Set before the first step, so the agent is already too wide when it first tries to join: 0.8
    // against a limit of 0.6.
    wide.radius = 0.8f;
    runtime.runFor(0.2f);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(b.isOnNavMesh());
    EXPECT_FALSE(c.isOnNavMesh()) << "the crowd holds two";
    EXPECT_FALSE(wide.isOnNavMesh()) << "wider than the crowd's widest";
    // One warning for the whole 0.2 s: C keeps waiting without repeating it every frame, and Wide
    // is reported under its own message only.
    EXPECT_EQ(logs.countContaining("the crowd is full"), 1);
    EXPECT_EQ(logs.countContaining("wider than the crowd's largest agent radius"), 1);
    // Nothing is called on C afterwards; it must notice the free slot by itself.
    engine::Object::destroy(a.gameObject());
    runtime.runFor(0.2f);
    EXPECT_TRUE(c.isOnNavMesh()) << "a freed slot takes the waiting agent";
}

TEST_F(NavigationTest, ABakedMeshLoadsTheSamePolygonsAndAStaleOneIsRebuilt) {
    NavMesh& m = mesh();
    const int polygons = m.polygonCount();
    kex::test::TempDir dir("nav");
    const std::string file = (dir / "block.nav").string();
    std::string why;
    ASSERT_TRUE(m.bake(file, why)) << why;

    // The scene has no settings component yet, so default settings match those the baked mesh was
    // built with. Geometry is collected afresh from the same scene, and must match too for the
    // file to be accepted.
    kit::NavMeshSettings settings;
    const kit::NavGeometry geometry =
        kit::collectNavGeometry(*engine::SceneManager::GetActiveScene(), settings);
    NavMesh loaded(*engine::SceneManager::GetActiveScene());
    ASSERT_TRUE(loaded.loadBaked(file, geometry, settings, why)) << why;
    EXPECT_EQ(loaded.polygonCount(), polygons);
    EXPECT_EQ(loaded.tileCount(), m.tileCount());
    const auto a = m.samplePosition({3, 0.5f, -12}, 1.0f, 1);
    const auto b = loaded.samplePosition({3, 0.5f, -12}, 1.0f, 1);
    ASSERT_TRUE(a && b);
    // Compared exactly, not within a tolerance: a loaded mesh should answer with the very same
    // numbers.
    EXPECT_EQ(a->position, b->position);

    kit::NavMeshSettings other;
    // One differing setting is enough to make the file stale, and the reason comes back in why.
    other.agentRadius = 0.6f;
    EXPECT_FALSE(loaded.loadBaked(file, geometry, other, why));
    EXPECT_NE(why.find("other geometry or settings"), std::string::npos) << why;

    // A damaged file is refused whole.
    {
        // Opening for both reading and writing keeps the file's length and overwrites one byte in
        // place. The inner scope closes the stream, so the change is on disk before the next load.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(200);
        f.put('\x5a');
    }
    EXPECT_FALSE(loaded.loadBaked(file, geometry, settings, why));
    EXPECT_EQ(why, "is damaged");

    // A scene naming a stale file builds afresh, with one warning.
    GameObject::create("Nav").addComponent<kit::NavMeshSettings>().bakedFile = file;
    // The named file is the one damaged above. The rebuild still succeeds, from the scene itself,
    // and ends with as many polygons as before.
    EXPECT_TRUE(m.rebuild());
    EXPECT_EQ(logs.countContaining("building it again"), 1);
    EXPECT_EQ(m.polygonCount(), polygons);
}

} // namespace
