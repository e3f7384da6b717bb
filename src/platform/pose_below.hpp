#pragma once

#include "platform/math.hpp"

namespace engine {

class Transform;

/// A world position and rotation.
struct WorldPose {
    Vector3 position{};
    Quaternion rotation{};
};

/// The world pose of a node below an ancestor, composed from the local poses between them on the
/// ancestor's world pose. When the ancestor moves (a body after each physics step) every transform below
/// it is left to refresh when asked, a matrix product per level; code that needs only a position and a
/// rotation of a few nodes every step composes those and leaves the transforms alone. Composed afresh on
/// each call: nothing is kept, so nothing goes stale. Any depth, turns and scales, as the transforms do
/// (a rotated uneven scale shears, which a rotation cannot hold; the transforms drop the shear from their
/// rotation the same way). A node that is the ancestor itself, or not below it, is asked directly.
[[nodiscard]] WorldPose poseBelow(const Transform& ancestor, const Transform& node);
/// The same with the position of a point given in the node's own space (a wheel's mount) instead of the
/// node's origin: node.transformPoint(localPoint) and node.rotation().
[[nodiscard]] WorldPose poseBelow(const Transform& ancestor, const Transform& node,
                                  const Vector3& localPoint);

} // namespace engine
