#pragma once

#include "platform/math.hpp"

/// The wind the flight model reads: the active wind source plus any running blast, at a world position.
namespace kex::flight_wind {
[[nodiscard]] engine::Vector3 windAt(const engine::Vector3& position);
} // namespace kex::flight_wind
