/*
 * Finds the waypoint nearest to a position, picks a random way onward and computes shortest
 * routes. Waypoints are passed around as indices into points, with -1 standing for none, and links
 * that point outside the list are skipped. The graph itself is not changed by these searches.
 */
#include "kits/vehicles/traffic_graph.hpp"

#include "platform/random.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace kit {

int TrafficGraph::nearest(const engine::Vector3& position, bool pavement) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].pavement != pavement) {
            continue;
        }
        // Squared distances rank the same as real ones without a square root. On a tie the lower
        // index stays.
        const float d = (points[i].position - position).sqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int TrafficGraph::nextLink(int i, engine::SeededRandom& random) const {
    if (!valid(i)) {
        return -1;
    }
    std::vector<int> usable;
    for (int link : points[static_cast<std::size_t>(i)].links) {
        if (valid(link)) {
            usable.push_back(link);
        }
    }
    if (usable.empty()) {
        return -1;
    }
    // Only valid links take part in the draw: a random 7 with three usable links picks index 1.
    return usable[random.nextU32() % usable.size()];
}

// Dijkstra's algorithm, with straight-line distances between linked waypoints as costs.
std::vector<int> TrafficGraph::shortestRoute(int from, int to) const {
    if (!valid(from) || !valid(to)) {
        return {};
    }
    const std::size_t n = points.size();
    std::vector<float> distance(n, std::numeric_limits<float>::infinity());
    std::vector<int> previous(n, -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    distance[static_cast<std::size_t>(from)] = 0.0f;
    open.emplace(0.0f, from);
    while (!open.empty()) {
        const auto [d, i] = open.top();
        open.pop();
        // Lengths are never negative, so the distance is final once the goal is taken from the
        // queue.
        if (i == to) {
            break;
        }
        // A waypoint is queued again whenever a shorter way to it turns up; this drops the
        // outdated, longer entry.
        if (d > distance[static_cast<std::size_t>(i)]) {
            continue;
        }
        const TrafficWaypoint& p = points[static_cast<std::size_t>(i)];
        for (int link : p.links) {
            if (!valid(link)) {
                continue;
            }
            const float next =
                d + engine::Vector3::distance(p.position, points[static_cast<std::size_t>(link)].position);
            if (next < distance[static_cast<std::size_t>(link)]) {
                distance[static_cast<std::size_t>(link)] = next;
                previous[static_cast<std::size_t>(link)] = i;
                open.emplace(next, link);
            }
        }
    }
    if (from != to && previous[static_cast<std::size_t>(to)] < 0) {
        return {};
    }
    std::vector<int> route;
    // Follows the predecessors back from the goal and stops at the start, hence the reversal.
    // Equal ends give a route of one waypoint.
    for (int i = to; i != -1; i = (i == from) ? -1 : previous[static_cast<std::size_t>(i)]) {
        route.push_back(i);
    }
    std::reverse(route.begin(), route.end());
    return route;
}

} // namespace kit
