/*
 * Turns a navigation mesh into one random destination per call. boundsSize is both the cached
 * diagonal and the flag that the box has been measured, so only the first call with a usable mesh
 * pays for the triangulation.
 */
#include "ai/random_target.hpp"

#include "kits/navigation/nav_mesh.hpp"

#include "platform/random.hpp"

#include <cmath>
#include <limits>

namespace kex {

engine::Vector3 NavBounds::GetRandomTargetPoint(kit::NavMesh* mesh, const engine::Vector3& self) {
    if (mesh == nullptr) {
        return self;
    }
    if (boundsSize < 0.0f) {
        const kit::NavMeshTriangulation tri = mesh->calculateTriangulation();
        if (tri.vertices.empty()) {
            return self;
        }
        constexpr float inf = std::numeric_limits<float>::infinity();
        // The box starts inside out, so the first vertex sets both corners.
        minBoundsPoint = {inf, inf, inf};
        maxBoundsPoint = {-inf, -inf, -inf};
        for (const engine::Vector3& v : tri.vertices) {
            minBoundsPoint = engine::Vector3::min(minBoundsPoint, v);
            maxBoundsPoint = engine::Vector3::max(maxBoundsPoint, v);
        }
        // A box measuring 30 by 0 by 40 gives 50, and the snap radius below becomes 0.5.
        boundsSize = (maxBoundsPoint - minBoundsPoint).magnitude();
    }
    const engine::Vector3 pick{engine::Random::range(minBoundsPoint.x, maxBoundsPoint.x),
                               engine::Random::range(minBoundsPoint.y, maxBoundsPoint.y),
                               engine::Random::range(minBoundsPoint.z, maxBoundsPoint.z)};
    // Area mask 1: the walkable area only.
    const auto hit = mesh->samplePosition(pick, boundsSize / 100.0f, 1);
    // A hit with a NaN or infinite coordinate counts as a miss.
    if (!hit || !std::isfinite(hit->position.x) || !std::isfinite(hit->position.y) ||
        !std::isfinite(hit->position.z)) {
        return self;
    }
    return hit->position;
}

} // namespace kex
