#pragma once

#include "game/city_marker.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kextest {

/// The vehicle stands on the marker's spot, settled on its wheels on the road. Parked vehicles are set
/// down from just above their spot: look once they have landed.
inline void expectParkedOn(const engine::GameObject& vehicle, const kex::CityMarker& marker) {
    const engine::Vector3 at = vehicle.transform().position();
    const engine::Vector3 spot = marker.transform().position();
    EXPECT_LT(std::hypot(at.x - spot.x, at.z - spot.z), 0.5f) << vehicle.name() << " parked on its marker";
    EXPECT_GT(at.y - spot.y, 0.0f) << vehicle.name() << " on the road, not through it";
    EXPECT_LT(at.y - spot.y, 1.5f) << vehicle.name() << " settled on its wheels";
}

} // namespace kextest
