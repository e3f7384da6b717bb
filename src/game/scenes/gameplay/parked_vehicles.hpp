#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <string_view>

namespace kex::scenes {

struct GameplayBuild;

/// Where a mission's vehicle is parked.
struct ParkedSite {
    engine::Vector3 position{};
    engine::Quaternion rotation{engine::Quaternion::identity()};
};

/// Where the city parks mission's vehicle (or the parking spot of that kind nearest at), else beside at.
[[nodiscard]] ParkedSite vehicleSite(const GameplayBuild& game, int mission, std::string_view kind,
                                     const engine::Vector3& at);

/// Makes go a parked vehicle of that kind ("bike", else a car model's name) from its model, as traffic
/// builds them, with its game state and no driver.
engine::GameObject& parkedVehicle(engine::GameObject& go, std::string_view kind);

} // namespace kex::scenes
