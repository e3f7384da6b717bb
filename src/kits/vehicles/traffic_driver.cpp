/*
 * Steers a vehicle along the waypoint graph by filling a DriverView and handing it to driveLaw,
 * whose result becomes the vehicle's inputs. start builds m_route, a list of waypoint indices
 * whose first entry is the one the car is leaving. Each update casts rays for obstacles, replans
 * when chasing, drops the waypoints gone by, and then derives the look point, wanted speed and
 * stopping distance from what is left of the route. An empty route or a missing network makes the
 * car stand.
 */
#include "kits/vehicles/traffic_driver.hpp"

#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/traffic_network.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
constexpr std::size_t kRouteAhead = 6; ///< waypoints kept ahead, enough for the longest look-ahead

// Drops the height, so distances and angles are measured on the ground plane and slopes do not
// count.
engine::Vector3 flat(engine::Vector3 v) {
    v.y = 0.0f;
    return v;
}

// Climbs through the parents, so a collider on a nested child still counts as part of root; a null
// t gives false.
bool isPartOf(const engine::Transform* t, const engine::Transform& root) {
    for (; t != nullptr; t = t->parent()) {
        if (t == &root) {
            return true;
        }
    }
    return false;
}
} // namespace

void TrafficDriver::fields(engine::FieldVisitor& visitor) {
    visitor.record("settings", [this](engine::FieldVisitor& v) {
        v.field("minLookAhead", settings.minLookAhead);
        v.field("lookAheadSeconds", settings.lookAheadSeconds);
        v.field("maxLookAhead", settings.maxLookAhead);
        v.field("steerLock", settings.steerLock);
        v.field("lateralAccel", settings.lateralAccel);
        v.field("stopGap", settings.stopGap);
        v.field("comfortDecel", settings.comfortDecel);
    });
    visitor.field("chaseDirectRange", chaseDirectRange);
    visitor.field("castHeight", castHeight);
    visitor.field("castLength", castLength);
    visitor.field("castSpread", castSpread);
    visitor.field("frontOffset", frontOffset);
}

TrafficNetwork* TrafficDriver::net() const {
    if (TrafficNetwork* n = network.get()) {
        return n;
    }
    return TrafficNetwork::current.get();
}

void TrafficDriver::start() {
    // Seeding has to come before rejoin, which already draws random links while filling the route.
    m_random.setSeed(seed);
    rejoin();
}

void TrafficDriver::rejoin() {
    m_route.clear();
    TrafficNetwork* n = net();
    if (n == nullptr) {
        return;
    }
    // Looks among road waypoints only, since pavement defaults to false. With none, the index is
    // -1 and the route stays empty.
    const int first = n->graph.nearest(transform().position());
    if (first < 0) {
        return;
    }
    m_route.push_back(first);
    extendRoute();
}

// Tops the route up to kRouteAhead entries by choosing a random link from its last waypoint. It
// does nothing on an empty route, so rejoin must first put in a starting waypoint.
void TrafficDriver::extendRoute() {
    TrafficNetwork* n = net();
    while (n != nullptr && !m_route.empty() && m_route.size() < kRouteAhead) {
        const int next = n->graph.nextLink(m_route.back(), m_random);
        if (next < 0) {
            return; // the lane ends here: the driver stops at its last waypoint
        }
        m_route.push_back(next);
    }
}

float TrafficDriver::castAhead() const {
    const engine::Transform& me = transform();
    const engine::Vector3 forward = flat(me.forward()).normalized();
    // Forward turned a quarter to the right on the ground plane: (0, 0, 1) gives (1, 0, 0).
    const engine::Vector3 right{forward.z, 0.0f, -forward.x};
    const AIVehicle* ai = getComponent<AIVehicle>();
    const bool chasing = ai != nullptr && ai->chasePlayer && player;
    // Stays this large when the rays meet nothing, so the later std::min calls ignore it.
    float nearest = 1e9f;
    for (float side : {-castSpread, 0.0f, castSpread}) {
        const engine::Vector3 origin = me.position() + engine::Vector3::up() * castHeight + right * side;
        for (const engine::RaycastHit& hit :
             engine::Physics::raycastAll(origin, forward, castLength, castLayers)) {
            // The rays start at the vehicle's own position, so its own colliders, children
            // included, must be skipped or it would brake for itself.
            if (isPartOf(hit.transform, me) ||
                (hit.collider != nullptr && isPartOf(&hit.collider->transform(), me))) {
                continue;
            }
            // A chaser drives into the player: that contact is the arrest.
            if (chasing && hit.collider != nullptr && isPartOf(&hit.collider->transform(), *player.get())) {
                continue;
            }
            // Measured from the front of the car rather than its origin: a hit at 10 m with a
            // frontOffset of 2.3 leaves 7.7 m. One hit per ray is used, the first that was not
            // skipped.
            nearest = std::min(nearest, hit.distance - frontOffset);
            break;
        }
    }
    return nearest;
}

void TrafficDriver::update() {
    AIVehicle* ai = getComponent<AIVehicle>();
    // With any other status the inputs are left untouched, so this driver does not fight the
    // player for the controls.
    if (ai == nullptr || (ai->status != VehicleStatus::AI && ai->status != VehicleStatus::PoliceCar)) {
        return;
    }
    TrafficNetwork* n = net();
    const engine::Transform& me = transform();
    DriverView view;
    view.position = me.position();
    view.forward = me.forward();
    view.speedMps = ai->speedKmh() / 3.6f;
    m_obstacle = castAhead();
    view.obstacleDistance = m_obstacle;
    if (n == nullptr || m_route.empty()) {
        ai->inputs = driveLaw(settings, view); // nowhere to go: stand
        return;
    }
    const TrafficGraph& g = n->graph;

    // A chaser plans the shortest route to the player's nearest waypoint, and drives straight at them
    // once close.
    const bool chasing = ai->chasePlayer && ai->status == VehicleStatus::PoliceCar && player;
    if (chasing) {
        const engine::Vector3 target = player->position();
        if (engine::Vector3::distance(flat(target), flat(view.position)) < chaseDirectRange) {
            view.lookPoint = target;
            // Reading front() relies on the empty-route return above.
            view.wantedSpeedMps = g.points[static_cast<std::size_t>(m_route.front())].speedLimit;
            ai->inputs = driveLaw(settings, view);
            return;
        }
        const int goal = g.nearest(target);
        // Replans only when the player's nearest waypoint changes, which spares a graph search
        // every frame. The goal is stored before the search, so an unreachable one is not tried
        // again each frame.
        if (goal != m_chaseTarget && goal >= 0) {
            m_chaseTarget = goal;
            std::vector<int> route = g.shortestRoute(g.nearest(view.position), goal);
            // A shorter result means no route, or that car and player share a nearest waypoint;
            // the old route is kept, as it still gives a segment to follow.
            if (route.size() >= 2) {
                m_route = std::move(route);
            }
        }
    }

    // Pass waypoints the car has gone by: its projection lies beyond the segment's end.
    while (m_route.size() >= 2) {
        const engine::Vector3 a = g.points[static_cast<std::size_t>(m_route[0])].position;
        const engine::Vector3 b = g.points[static_cast<std::size_t>(m_route[1])].position;
        const engine::Vector3 ab = flat(b - a);
        // The share of the segment already covered: 12 m along a 10 m segment gives 120 / 100 =
        // 1.2, so its first waypoint is dropped. The lower bound keeps the division defined for
        // coincident points.
        const float t =
            engine::Vector3::dot(flat(view.position - a), ab) / std::max(ab.sqrMagnitude(), 1e-6f);
        if (t < 1.0f) {
            break;
        }
        m_route.erase(m_route.begin());
        // A chaser's route ends at its goal; random links added here would lead it past the
        // player's waypoint.
        if (!chasing) {
            extendRoute();
        }
    }

    const TrafficWaypoint& from = g.points[static_cast<std::size_t>(m_route[0])];
    if (m_route.size() < 2) {
        // The last waypoint of a lane without links: stop on it.
        view.lookPoint = from.position;
        // The waypoint is handed over as an obstacle stopGap metres beyond it, and a real obstacle
        // that is nearer still wins.
        view.obstacleDistance =
            std::min(m_obstacle,
                     engine::Vector3::distance(flat(from.position), flat(view.position)) + settings.stopGap);
        view.wantedSpeedMps = 0.0f;
        ai->inputs = driveLaw(settings, view);
        return;
    }

    // Where the car is along the route, and the point the look-ahead reaches beyond it.
    const engine::Vector3 a = from.position;
    const engine::Vector3 b = g.points[static_cast<std::size_t>(m_route[1])].position;
    const engine::Vector3 ab = flat(b - a);
    const float abLength = std::max(ab.magnitude(), 1e-3f);
    // Clamped to the segment, so a car that has not yet reached the first waypoint counts as being
    // on it.
    const float along =
        std::clamp(engine::Vector3::dot(flat(view.position - a), ab) / abLength, 0.0f, abLength);
    const engine::Vector3 onLane = a + ab * (along / abLength);
    m_laneOffset = engine::Vector3::distance(flat(onLane), flat(view.position));

    // The route ahead as a line from the car's place on the lane.
    std::vector<engine::Vector3> line{onLane};
    for (std::size_t k = 1; k < m_route.size(); ++k) {
        line.push_back(g.points[static_cast<std::size_t>(m_route[k])].position);
    }
    const float lookAhead = lookAheadAt(settings, view.speedMps);
    // Bends and limits are examined twice as far ahead as the steering point, so slowing can begin
    // before the car steers into them.
    const float horizon = 2.0f * lookAhead;
    const engine::Vector3 heading = ab / abLength;
    // If the route is shorter than the look-ahead, its last point remains the target.
    engine::Vector3 point = line.back();
    bool placed = false;
    float travelled = 0.0f;
    float turn = 0.0f;
    float limit = from.speedLimit;
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const engine::Vector3 seg = flat(line[k + 1] - line[k]);
        const float length = seg.magnitude();
        if (!placed && travelled + length >= lookAhead && length > 1e-6f) {
            // With a look-ahead of 12 m, 8 m travelled and a 10 m segment, the point lies (12 - 8)
            // / 10 = 0.4 of the way along it.
            point = line[k] + seg * ((lookAhead - travelled) / length);
            placed = true;
        }
        if (travelled < horizon && length > 1e-6f) {
            // How far the route turns within the horizon, and the lowest limit on the way.
            turn = std::max(turn, engine::Vector3::angle(heading, seg));
            // Segment k leaves waypoint m_route[k], whose limit holds on the way to the next one,
            // so the same index serves both.
            limit = std::min(limit, g.points[static_cast<std::size_t>(m_route[k])].speedLimit);
        }
        travelled += length;
        if (placed && travelled >= horizon) {
            break;
        }
    }
    // A lane that ends without links ends the drive: stop at its last waypoint.
    float endDistance = 1e9f;
    if (g.points[static_cast<std::size_t>(m_route.back())].links.empty()) {
        endDistance = 0.0f;
        // Summed separately over the whole line, because the loop above may stop at the horizon.
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            endDistance += engine::Vector3::distance(flat(line[k]), flat(line[k + 1]));
        }
    }
    view.lookPoint = point;
    view.wantedSpeedMps = std::min(limit, bendSpeed(settings, turn, horizon));
    view.obstacleDistance = std::min(m_obstacle, endDistance + settings.stopGap);
    ai->inputs = driveLaw(settings, view);
}

} // namespace kit
