#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Scene;
}

namespace kit {

class NavMeshSettings;

/// The walkable world as one triangle soup in world space, gathered from a scene's static colliders.
/// Every triangle is wound so that Recast's normal (cross of its first two edges) points out of the solid.
struct NavGeometry {
    /// A box's volume: Recast rasterises surfaces only, so without it the floor inside a box (where a
    /// building stands on a pavement) would read as walkable ground under the roof.
    struct Solid {
        std::array<float, 8>
            footprint{}; ///< x, z of the four corners of its outline seen from above, in turn
        float minY{0};
        float maxY{0};
    };

    std::vector<float> vertices; ///< x, y, z per vertex
    std::vector<int> triangles;  ///< three vertex indices per triangle
    std::vector<Solid> solids;
    std::array<float, 3> boundsMin{};
    std::array<float, 3> boundsMax{};

    [[nodiscard]] bool empty() const { return triangles.empty(); }
    [[nodiscard]] int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    /// A digest of the triangles (a baked mesh built from other geometry is stale).
    [[nodiscard]] std::uint64_t hash() const;
};

/// The enabled, non-trigger colliders without a body (boxes, triangle meshes, ground planes) on the
/// layers settings names, in the scene's creation order.
[[nodiscard]] NavGeometry collectNavGeometry(engine::Scene& scene, const NavMeshSettings& settings);

} // namespace kit
