/*
 * Flattens the lanes into one list of points, then resolves exit names to indices in that list.
 * The second pass has to wait for the first, since an exit may name a lane that comes later.
 */
#include "vehicles/traffic_lanes.hpp"

#include "game/city_map.hpp"

#include <map>

namespace kex {

kit::TrafficGraph trafficGraphFromLanes(const std::vector<TrafficLane>& lanes,
                                        const std::vector<std::string>& waypointNames) {
    kit::TrafficGraph graph;
    std::map<std::string, int, std::less<>> byName;
    for (std::size_t i = 0; i < waypointNames.size(); ++i) {
        // emplace keeps the first index when a name occurs twice.
        byName.emplace(waypointNames[i], static_cast<int>(i));
    }
    std::vector<std::size_t> lastOfLane;
    for (const TrafficLane& lane : lanes) {
        for (std::size_t k = 0; k < lane.waypoints.size(); ++k) {
            kit::TrafficWaypoint w;
            w.position = lane.waypoints[k];
            w.speedLimit = lane.speedLimit;
            if (k + 1 < lane.waypoints.size()) {
                // The size before the push is this point's own index, so one more is its
                // successor. Lanes of 3 and 2 points give links 0-1, 1-2 and 3-4, and lastOfLane
                // holds 2 and 4.
                w.links.push_back(static_cast<int>(graph.points.size()) + 1);
            }
            graph.points.push_back(w);
        }
        if (!lane.waypoints.empty()) {
            lastOfLane.push_back(graph.points.size() - 1);
        }
    }
    std::size_t laneIndex = 0;
    for (const TrafficLane& lane : lanes) {
        if (lane.waypoints.empty()) {
            continue;
        }
        // laneIndex advances only for lanes with points, matching how lastOfLane was filled.
        kit::TrafficWaypoint& last = graph.points[lastOfLane[laneIndex++]];
        for (const std::string& exit : lane.exits) {
            const auto found = byName.find(exit);
            if (found != byName.end() && found->second < static_cast<int>(graph.points.size())) {
                last.links.push_back(found->second);
            }
        }
    }
    return graph;
}

} // namespace kex
