#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <string>

namespace kex {

/// A named place in the city that the game puts something at: a spawn point, a checkpoint, a lane
/// waypoint, a parking spot. Authored in the city model's node extras; content/README.md lists every kind
/// with the settings it uses.
class CityMarker final : public engine::Component {
    ENGINE_COMPONENT(CityMarker)
  public:
    /// What the marker is ("SpawnPoint", "Checkpoint", "LaneWaypoint", ...).
    std::string kind;
    /// The mission (0 to 8) it belongs to, or -1.
    int mission{-1};
    /// Its place in a chain (checkpoints, lane waypoints, enemy spawns), from 0.
    int index{0};
    /// The chain it belongs to (a lane's or a checkpoint run's name).
    std::string chain;
    /// Names of the markers that follow, separated by spaces (a junction lists the lanes leaving it).
    std::string next;
    /// The vehicle kind of a parking spot or mission vehicle: "car", "bike", "helicopter", "trainer".
    std::string vehicle;
    /// Speed limit of a lane waypoint, m/s.
    float speedLimit{0.0f};
    /// Extent of an area in the marker's frame (width x, height y, length z), metres.
    engine::Vector3 size{};

    void fields(engine::FieldVisitor& visitor) override;
};

} // namespace kex
