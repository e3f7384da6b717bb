/*
 * Builds a small lane graph by hand and checks that points link along a lane, that a junction
 * links to the lanes leaving it, and that a route can be found across both.
 */
#include "game/city_map.hpp"
#include "vehicles/traffic_lanes.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TrafficLanes, LanesChainAndJunctionsLinkToTheLanesLeavingThem) {
    std::vector<kex::TrafficLane> lanes(3);
    lanes[0] = {"A", {{0, 0, 0}, {0, 0, 10}}, 13.9f, "J", {"B_0", "C_0", "Nowhere_0"}};
    lanes[1] = {"B", {{0, 0, 20}, {10, 0, 20}}, 13.9f, "", {}};
    lanes[2] = {"C", {{-10, 0, 20}}, 27.8f, "", {}};
    // Points are numbered in lane order, so A is 0 and 1, B is 2 and 3, and C's single point is 4.
    const std::vector<std::string> names{"A_0", "A_1", "B_0", "B_1", "C_0"};
    const kit::TrafficGraph g = kex::trafficGraphFromLanes(lanes, names);
    ASSERT_EQ(g.points.size(), 5u);
    EXPECT_EQ(g.points[0].links, std::vector<int>{1}) << "along the lane";
    EXPECT_EQ(g.points[1].links, (std::vector<int>{2, 4})) << "the junction's exits; unknown names skipped";
    EXPECT_TRUE(g.points[3].links.empty()) << "no junction: traffic stops at the lane's end";
    EXPECT_FLOAT_EQ(g.points[4].speedLimit, 27.8f);
    EXPECT_EQ(g.shortestRoute(0, 3), (std::vector<int>{0, 1, 2, 3}));
}

} // namespace
