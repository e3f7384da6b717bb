#pragma once

#include "platform/math.hpp"

#include <limits>

namespace engine {
class Transform;
}

namespace kit {
class NavMesh;
}

namespace kex {

/// A wanderer's box around the whole navigation mesh, computed once, and its random destinations:
/// a uniform point of the box snapped to the nearest walkable mesh point within a hundredth of the box's
/// diagonal. Shared by the civilians and the pedestrians.
struct NavBounds {
    engine::Vector3 minBoundsPoint{};
    engine::Vector3 maxBoundsPoint{};
    float boundsSize{
        -std::numeric_limits<float>::infinity()}; ///< the box's diagonal; negative until computed

    /// A random destination; self (the wanderer's own position) when the mesh is empty or the draw found
    /// no mesh point, so the wanderer stands this frame and draws again the next. Never NaN or infinite.
    /// While the mesh has no vertices boundsSize stays negative, so a later mesh is measured.
    engine::Vector3 GetRandomTargetPoint(kit::NavMesh* mesh, const engine::Vector3& self);
};

} // namespace kex
