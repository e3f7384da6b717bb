/*
 * Assembles the block's colliders under one root from the header's constants, which the footprint
 * test shares, so resizing the building changes both together.
 */
#include "support/nav_block.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/transform.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace kextest {

namespace {

using engine::GameObject;
using engine::Vector3;

// The centre is set as a world position after parenting, so a box standing on the street needs a y
// of half its height.
void box(GameObject& root, const std::string& name, const Vector3& centre, const Vector3& size) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&root.transform(), false);
    go.transform().setPosition(centre);
    go.addComponent<engine::BoxCollider>().setSize(size);
}

} // namespace

GameObject& NavBlock::build() {
    GameObject& root = GameObject::create("Block");
    GameObject& street = GameObject::create("Street");
    street.transform().setParent(&root.transform(), false);
    street.addComponent<engine::PlaneCollider>();
    box(root, "Pavement", {0, kKerb * 0.5f, 0}, {2 * kPavementHalf, kKerb, 2 * kPavementHalf});
    // The centre is at y = 0.3 + 5 = 5.3, so the 10 m box spans 0.3 to 10.3 and rests on the
    // pavement's top.
    box(root, "Building", {0, kKerb + 5.0f, 0}, {2 * kBuildingHalf, 10.0f, 2 * kBuildingHalf});
    box(root, "Wall", {kWallX, 0.5f, 0}, {0.3f, 1.0f, 40.0f});
    // Spans x = -35 to -25, so its edge meets the ramp's high end; move kRampHigh and this centre
    // together.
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

// Height is ignored and the edge counts as outside. A margin of 1 leaves |x| and |z| below 4; a
// negative margin widens the area.
bool NavBlock::insideBuilding(const Vector3& p, float margin) {
    const float h = kBuildingHalf - margin;
    return std::fabs(p.x) < h && std::fabs(p.z) < h;
}

} // namespace kextest
