#pragma once

#include "platform/math.hpp"

#include <vector>

namespace kex::scenes {

struct GameplayBuild;

/// Where one mission's objects stand: from the city's markers, or on the line at y = 0 when the scene has
/// no city.
struct MissionPlace {
    bool found{true}; ///< false: a marker the mission needs is missing (logged) and the mission is skipped
    engine::Vector3 root{};
    engine::Vector3 spawn{};
    engine::Vector3 start{};
    engine::Vector3 end{};
    engine::Vector3 vehicle{};
    engine::Quaternion vehicleRotation{};
    std::vector<engine::Vector3> checkpoints;
};

/// The place of mission m, which needs a parked vehicle when withVehicle and at least checkpoints
/// checkpoints (the line has exactly that many).
[[nodiscard]] MissionPlace missionPlace(const GameplayBuild& game, int mission, bool withVehicle,
                                        int checkpoints);

} // namespace kex::scenes
