#pragma once

#include "platform/math.hpp"

#include <cstdint>
#include <vector>

namespace engine {
class SeededRandom;
}

namespace kit {

/// One point of a lane or pavement: where it is, where one can go from it, and how to drive there.
struct TrafficWaypoint {
    engine::Vector3 position{};
    std::vector<int> links;  ///< indices of the waypoints one can go to next
    float speedLimit{13.9f}; ///< m/s on the way to the next waypoint
    float laneWidth{3.5f};   ///< m
    bool pavement{false};    ///< for people, not vehicles
};

/// The lanes and pavements as one graph of waypoints.
class TrafficGraph {
  public:
    std::vector<TrafficWaypoint> points;

    /// Index of the nearest waypoint of the kind (road or pavement), -1 when there is none.
    [[nodiscard]] int nearest(const engine::Vector3& position, bool pavement = false) const;
    /// A link of waypoint i chosen by random, -1 when i has none (the driver stops there).
    [[nodiscard]] int nextLink(int i, engine::SeededRandom& random) const;
    /// Waypoints from `from` to `to` along links by the least distance, both included; empty when `to`
    /// cannot be reached.
    [[nodiscard]] std::vector<int> shortestRoute(int from, int to) const;
    [[nodiscard]] bool valid(int i) const { return i >= 0 && i < static_cast<int>(points.size()); }
};

} // namespace kit
