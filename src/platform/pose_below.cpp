#include "platform/pose_below.hpp"

#include "platform/transform.hpp"

namespace engine {

namespace {

/// Composes p (already in node's parent's space) and node's local rotation up to the ancestor's space;
/// false when node is not below the ancestor.
inline bool composeUp(const Transform& ancestor, const Transform& node, Vector3& p, Quaternion& r) {
    r = node.localRotation();
    const Transform* t = node.parent();
    for (; t != nullptr && t != &ancestor; t = t->parent()) {
        p = t->localRotation() * Vector3::scale(t->localScale(), p) + t->localPosition();
        r = t->localRotation() * r;
    }
    return t != nullptr;
}

} // namespace

// Products of unit rotations stay unit to rounding: each call composes afresh, so nothing drifts.

WorldPose poseBelow(const Transform& ancestor, const Transform& node) {
    Vector3 p = node.localPosition();
    Quaternion r;
    if (&node != &ancestor && composeUp(ancestor, node, p, r)) {
        return {ancestor.transformPoint(p), ancestor.rotation() * r};
    }
    return {node.position(), node.rotation()};
}

WorldPose poseBelow(const Transform& ancestor, const Transform& node, const Vector3& localPoint) {
    if (&node != &ancestor) {
        Vector3 p =
            node.localRotation() * Vector3::scale(node.localScale(), localPoint) + node.localPosition();
        Quaternion r;
        if (composeUp(ancestor, node, p, r)) {
            return {ancestor.transformPoint(p), ancestor.rotation() * r};
        }
    }
    return {node.transformPoint(localPoint), node.rotation()};
}

} // namespace engine
