#pragma once

#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/transform.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace kextest {

/// A small city block (header only, so benchmarks build it too) for navigation and walking tests, built as
/// static colliders in the active scene:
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

namespace navblock_detail {

using engine::GameObject;
using engine::Vector3;

inline void box(GameObject& root, const std::string& name, const Vector3& centre, const Vector3& size) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&root.transform(), false);
    go.transform().setPosition(centre);
    go.addComponent<engine::BoxCollider>().setSize(size);
}

} // namespace navblock_detail

inline engine::GameObject& NavBlock::build() {
    using engine::GameObject;
    using engine::Vector3;
    using navblock_detail::box;
    GameObject& root = GameObject::create("Block");
    GameObject& street = GameObject::create("Street");
    street.transform().setParent(&root.transform(), false);
    street.addComponent<engine::PlaneCollider>();
    box(root, "Pavement", {0, kKerb * 0.5f, 0}, {2 * kPavementHalf, kKerb, 2 * kPavementHalf});
    box(root, "Building", {0, kKerb + 5.0f, 0}, {2 * kBuildingHalf, 10.0f, 2 * kBuildingHalf});
    box(root, "Wall", {kWallX, 0.5f, 0}, {0.3f, 1.0f, 40.0f});
    box(root, "Platform", {-30.0f, kPlatformHeight * 0.5f, 0}, {10.0f, kPlatformHeight, 10.0f});
    GameObject& ramp = GameObject::create("Ramp");
    ramp.transform().setParent(&root.transform(), false);
    // Wound so that its front faces up.
    const std::vector<Vector3> v = {{kRampLow, 0, -5},
                                    {kRampHigh, kPlatformHeight, -5},
                                    {kRampHigh, kPlatformHeight, 5},
                                    {kRampLow, 0, 5}};
    const std::vector<int> tris = {0, 1, 2, 0, 2, 3};
    ramp.addComponent<engine::MeshCollider>().setMesh(v, tris);
    return root;
}

inline bool NavBlock::insideBuilding(const engine::Vector3& p, float margin) {
    const float h = kBuildingHalf - margin;
    return std::fabs(p.x) < h && std::fabs(p.z) < h;
}

} // namespace kextest
