/*
 * Checks traffic driving from the bottom up: route finding on a waypoint graph, the law that turns
 * a driver's view into pedals and steering, and whole cars driving in a physics scene. The graph
 * and law tests need no scene. The scene tests fill the network's graph first, then add a car with
 * addAICar and step the physics, reading the result from the car's position and speed. Waypoints
 * are joined by index, so the order in which chains are appended decides their numbers.
 */
#include "kits/vehicles/drive_law.hpp"
#include "kits/vehicles/traffic_driver.hpp"
#include "kits/vehicles/traffic_graph.hpp"
#include "kits/vehicles/traffic_network.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/random.hpp"
#include "platform/transform.hpp"
#include "support/car_rig.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace engine;
using kex::test::CarRig;
using kit::TrafficGraph;
using kit::VehicleStatus;

constexpr float kPi = 3.14159265f;

/// Appends a chain of waypoints (each linked to the next); returns the index of its first.
int addChain(TrafficGraph& g, const std::vector<Vector3>& at, float limit = 13.9f) {
    // Links are indices into the whole graph, so they are offset by what is already there and a
    // second chain can be appended safely to the numbering of the first.
    const int first = static_cast<int>(g.points.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        kit::TrafficWaypoint p;
        p.position = at[i];
        p.speedLimit = limit;
        // The last waypoint gets no link, which makes it a dead end until the caller joins it to
        // something.
        if (i + 1 < at.size()) {
            p.links.push_back(first + static_cast<int>(i) + 1);
        }
        g.points.push_back(p);
    }
    return first;
}

/// A one-way loop round a block: straights joined by quarter circles, waypoints about 5 m apart,
/// driven anticlockwise seen from above, starting at (0, 0, radius) heading +z.
std::vector<Vector3> townLoop(float width = 120.0f, float length = 200.0f, float radius = 15.0f) {
    std::vector<Vector3> at;
    const auto straight = [&at](Vector3 from, Vector3 to) {
        // The end point is left out because the piece that follows begins there; adding it twice
        // would give two waypoints in one place. The 170 m side gives 34 points, from 0 to 165 m
        // along.
        const int n = static_cast<int>(Vector3::distance(from, to) / 5.0f);
        for (int i = 0; i < n; ++i) {
            at.push_back(Vector3::lerp(from, to, static_cast<float>(i) / static_cast<float>(n)));
        }
    };
    const auto arc = [&at, radius](Vector3 centre, float fromDeg) {
        // Six steps of 15 degrees cover 0 to 75; the point at 90 is the start of the next
        // straight. At the default radius the points lie about 3.9 m apart.
        for (int i = 0; i < 6; ++i) {
            const float a = (fromDeg + 15.0f * static_cast<float>(i)) * kPi / 180.0f;
            at.push_back(centre + Vector3{std::cos(a), 0, std::sin(a)} * radius);
        }
    };
    // Up the right-hand side of the block (x = 0), across the top, down the left, back along the bottom.
    straight({0, 0, radius}, {0, 0, length - radius});
    // Angle 0 from this centre is (0, 0, length - radius), exactly where the first straight ends.
    // Each later arc begins 90 degrees further on.
    arc({-radius, 0, length - radius}, 0.0f);
    straight({-radius, 0, length}, {-width + radius, 0, length});
    arc({-width + radius, 0, length - radius}, 90.0f);
    straight({-width, 0, length - radius}, {-width, 0, radius});
    arc({-width + radius, 0, radius}, 180.0f);
    straight({-width + radius, 0, 0}, {-radius, 0, 0});
    arc({-radius, 0, radius}, 270.0f);
    return at;
}

TEST(TrafficGraph, NearestRouteAndLinks) {
    TrafficGraph g;
    const int a = addChain(g, {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    // The first chain takes indices 0 to 2 and this one 3 and 4, so the pavement waypoint added
    // below becomes 5.
    const int b = addChain(g, {{5, 0, 20}, {5, 0, 0}}); // the way back, not joined to a
    g.points[static_cast<std::size_t>(a + 2)].links.push_back(b);
    kit::TrafficWaypoint walk;
    walk.position = {1, 0, 1};
    walk.pavement = true;
    g.points.push_back(walk);
    // The pavement point is only about 0.14 m away and the road point about 1.4 m, so the nearer
    // one has to be passed over.
    EXPECT_EQ(g.nearest({0.9f, 0, 1.1f}), a) << "roads only";
    EXPECT_EQ(g.nearest({0.9f, 0, 1.1f}, true), 5) << "pavements only";
    SeededRandom random(3);
    // With a single link there is nothing to choose between, so the result does not hang on the
    // seed.
    EXPECT_EQ(g.nextLink(a, random), a + 1);
    EXPECT_EQ(g.nextLink(b + 1, random), -1) << "a waypoint without links stops the driver";
    // The route includes both ends and passes through the link added by hand from 2 to 3.
    EXPECT_EQ(g.shortestRoute(a, b + 1), (std::vector<int>{a, a + 1, a + 2, b, b + 1}));
    // From 3 the links lead only to 4, where they end.
    EXPECT_TRUE(g.shortestRoute(b, a).empty()) << "one-way: no way back";
    // Start and goal being the same still gives a route of one waypoint, which sets it apart from
    // the empty "no way" result.
    EXPECT_EQ(g.shortestRoute(a, a), std::vector<int>{a});
}

// Each case gives the law one view and checks the sign of the steering and whether each pedal is
// pressed, not how far. In the two steering cases speed and wanted speed are equal, so neither
// pedal may be touched. An obstacle distance of 1e9 means a clear road.
TEST(DriveLaw, SteersForTheLookPointAndStopsShortOfObstacles) {
    const kit::DriverSettings s;
    struct Case {
        Vector3 look;
        float speed, wanted, obstacle;
        int steerSign;
        bool throttle, brake;
        const char* why;
    } const cases[] = {
        {{0, 0, 10}, 5, 10, 1e9f, 0, true, false, "straight, below the wanted speed"},
        {{5, 0, 10}, 5, 5, 1e9f, 1, false, false, "point to the right: steer right"},
        {{-5, 0, 10}, 5, 5, 1e9f, -1, false, false, "point to the left"},
        {{0, 0, 10}, 15, 8, 1e9f, 0, false, true, "too fast for the bend"},
        {{0, 0, 10}, 10, 14, 3.0f, 0, false, true, "something within the gap"},
        {{0, 0, 10}, 0, 14, 3.0f, 0, false, true, "standing behind it: hold"},
    };
    for (const Case& c : cases) {
        kit::DriverView v;
        v.lookPoint = c.look;
        v.speedMps = c.speed;
        v.wantedSpeedMps = c.wanted;
        v.obstacleDistance = c.obstacle;
        const kit::VehicleInputs in = kit::driveLaw(s, v);
        // The difference of the two comparisons is 1, 0 or -1; steering within 0.01 of the middle
        // counts as straight.
        EXPECT_EQ((in.steer > 0.01f) - (in.steer < -0.01f), c.steerSign) << c.why;
        EXPECT_EQ(in.throttle > 0.0f, c.throttle) << c.why;
        EXPECT_EQ(in.brake > 0.0f, c.brake) << c.why;
    }
    // With the last argument equal, the sharper bend of 90 must be taken more slowly than the one
    // of 20.
    EXPECT_LT(kit::bendSpeed(s, 90.0f, 20.0f), kit::bendSpeed(s, 20.0f, 20.0f));
}

class TrafficTest : public kex::test::PhysicsScene {
  protected:
    void SetUp() override {
        kex::test::addGroundPlane();
        network = &GameObject::create("network").addComponent<kit::TrafficNetwork>();
    }
    // Places the car 0.9 m above the given road point and gives it a driver. The driver field is
    // overwritten on each call, so it refers to the latest car only.
    CarRig addAICar(const std::string& name, const Vector3& at, float yaw,
                    VehicleStatus status = VehicleStatus::AI) {
        CarRig car = CarRig::build(name, at + Vector3{0, 0.9f, 0}, yaw, status);
        driver = &car.root->addComponent<kit::TrafficDriver>();
        return car;
    }
    kit::TrafficNetwork* network{nullptr};
    kit::TrafficDriver* driver{nullptr};
};

TEST_F(TrafficTest, LapsATownForTenMinutesWithinHalfALane) {
    addChain(network->graph, townLoop());
    // Closes the loop. Index 0 is the loop's start because the graph was empty before.
    network->graph.points.back().links.push_back(0);
    CarRig car = addAICar("traffic", {0, 0, 15}, 0);
    float worst = 0;
    float distance = 0;
    Vector3 last = car.root->transform().position();
    for (int i = 0; i < 30000; ++i) { // 600 s
        steps(1);
        // The first two seconds, while the car drops onto the road and pulls away, are left out of
        // the lane check.
        if (i > 100) {
            worst = std::max(worst, driver->laneOffset());
        }
        const Vector3 p = car.root->transform().position();
        // Summed step by step, since on a loop the distance from the start says nothing about how
        // far the car has driven. One lap is about 614 m.
        distance += Vector3::distance(p, last);
        last = p;
    }
    EXPECT_LT(worst, 1.75f);
    EXPECT_GT(distance, 5000.0f) << "it kept driving, about ten laps";
    // An upward component above 0.98 allows a lean of about 11 degrees at most, so a car on its
    // side or roof fails.
    EXPECT_GT(car.root->transform().up().y, 0.98f);
}

TEST_F(TrafficTest, StopsUntouchedBehindAStoppedCarAndForSomeoneInTheRoad) {
    struct Case {
        bool car;
        const char* why;
    } const cases[] = {{true, "a stopped car"}, {false, "the player on foot"}};
    for (const Case& c : cases) {
        std::vector<Vector3> lane;
        // The cars of the first case are still in the scene, so the second case uses a lane 30 m
        // to the side.
        const float x = c.car ? 0.0f : 30.0f;
        // The lane runs on to z = 295, far past the blocker at 100, so a car that stops near 100
        // did not stop for the lane's end.
        for (int i = 0; i < 60; ++i) {
            lane.push_back({x, 0, static_cast<float>(i) * 5.0f});
        }
        addChain(network->graph, lane);
        Transform* blocker = nullptr;
        if (c.car) {
            blocker = &CarRig::build("stopped", {x, 0.9f, 100}, 0, VehicleStatus::EmptyOff).root->transform();
        } else {
            blocker = &kex::test::addStaticBox("player", {x, 0.9f, 100}, {0.6f, 1.8f, 0.6f}).transform();
        }
        // The blocker settles first; otherwise its own drop onto the ground would count as having
        // been pushed.
        run(1.0f);
        const Vector3 blockerAt = blocker->position();
        CarRig car = addAICar(std::string("traffic ") + c.why, {x, 0, 0}, 0);
        run(40.0f);
        EXPECT_LT(std::abs(car.speedKmh()), 1.0f) << c.why;
        const float gap = blocker->position().z - car.root->transform().position().z;
        // The gap is measured between centres, so 4.6 m is taken off for a car and 2.3 m for a
        // person. What is left must lie between 1 and 10 m.
        EXPECT_GT(gap, c.car ? 4.6f + 1.0f : 2.3f + 1.0f) << c.why;
        EXPECT_LT(gap, c.car ? 4.6f + 10.0f : 2.3f + 10.0f) << c.why;
        EXPECT_LT(Vector3::distance(blocker->position(), blockerAt), 0.05f) << c.why << " untouched";
        // The next case must find only its own lane, numbered from 0 again.
        network->graph.points.clear();
    }
}

TEST_F(TrafficTest, StopsAtTheEndOfALaneWithoutLinks) {
    std::vector<Vector3> lane;
    // Here the bound is inclusive: 21 waypoints, the last at z = 100.
    for (int i = 0; i <= 20; ++i) {
        lane.push_back({0, 0, static_cast<float>(i) * 5.0f});
    }
    addChain(network->graph, lane);
    CarRig car = addAICar("traffic", {0, 0, 0}, 0);
    run(40.0f);
    EXPECT_LT(std::abs(car.speedKmh()), 1.0f);
    EXPECT_NEAR(car.root->transform().position().z, 100.0f, 8.0f);
}

TEST_F(TrafficTest, ChaserReachesThePlayerOnFoot) {
    addChain(network->graph, townLoop());
    network->graph.points.back().links.push_back(0);
    // The loop's top side runs along z = 200, so the player stands 3 m beside it, halfway between
    // the corners.
    GameObject& player = kex::test::addStaticBox("player", {-60, 0.9f, 203}, {0.6f, 1.8f, 0.6f});
    CarRig car = addAICar("police", {0, 0, 15}, 0, VehicleStatus::PoliceCar);
    // The chase is set up in three parts: the police status, this flag, and the driver's pointer
    // to the player below.
    car.ai->chasePlayer = true;
    driver->player = &player.transform();
    float closest = 1e9f;
    // Gives the car up to 60 s and ends as soon as it is near enough. The smallest distance is
    // kept, so passing close by counts too.
    for (int i = 0; i < 3000 && closest > 3.5f; ++i) {
        steps(1);
        closest = std::min(
            closest, Vector3::distance(car.root->transform().position(), player.transform().position()));
    }
    EXPECT_LT(closest, 3.5f) << "close enough to touch: the arrest";
}

} // namespace
