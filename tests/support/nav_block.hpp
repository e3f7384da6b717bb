#pragma once

#include "platform/game_object.hpp"
#include "platform/math.hpp"

namespace kextest {

/// A small city block for navigation and walking tests, built as static colliders in the active scene:
/// - the street: a ground plane at y = 0;
/// - a pavement slab 0.3 m high (a kerb) from x, z = -8 to 8, and on it a building 10 m square and 10 m
///   high from -5 to 5;
/// - a 1 m high, 0.3 m thick wall along x = 12 from z = -20 to 20;
/// - a ramp (a triangle mesh) from the street at x = -15 up to 2 m at x = -25, onto a platform 2 m high
///   from x = -35 to -25, z = -5 to 5.
struct NavBlock {
    static constexpr float kKerb = 0.3f;
    static constexpr float kBuildingHalf = 5.0f;
    static constexpr float kPavementHalf = 8.0f;
    static constexpr float kWallX = 12.0f;
    static constexpr float kRampLow = -15.0f;
    static constexpr float kRampHigh = -25.0f;
    static constexpr float kPlatformHeight = 2.0f;

    /// Builds the block; returns its root.
    static engine::GameObject& build();
    /// True when p lies inside the building's footprint, shrunk by margin.
    static bool insideBuilding(const engine::Vector3& p, float margin = 0.0f);
};

} // namespace kextest
