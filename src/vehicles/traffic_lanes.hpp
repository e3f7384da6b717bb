#pragma once

#include "kits/vehicles/traffic_graph.hpp"

#include <string>
#include <vector>

namespace kex {

struct TrafficLane;

/// The waypoint graph of the city's lanes: each lane's waypoints in order, the last one linked to the
/// first waypoints of the lanes leaving its junction. waypointNames holds every lane waypoint's marker
/// name in the lanes' order (how exits name the lanes they lead to). A lane without a junction ends
/// there (its traffic stops); exits naming no waypoint are skipped.
[[nodiscard]] kit::TrafficGraph trafficGraphFromLanes(const std::vector<TrafficLane>& lanes,
                                                      const std::vector<std::string>& waypointNames);

} // namespace kex
