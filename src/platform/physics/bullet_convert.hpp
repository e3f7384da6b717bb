#pragma once

// Conversions between the engine's maths types and Bullet's, for the physics sources only.
// Both use the same component order and the same (Hamilton) quaternion product, so the engine's
// left-handed axes map onto Bullet's unchanged.

#include "platform/math.hpp"

#include <btBulletDynamicsCommon.h>

namespace engine::bt {

[[nodiscard]] inline btVector3 toBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
[[nodiscard]] inline btQuaternion toBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
[[nodiscard]] inline btTransform toBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}
[[nodiscard]] inline Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
[[nodiscard]] inline Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
[[nodiscard]] inline bool isFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
[[nodiscard]] inline bool isFinite(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return isFinite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

/// What a Bullet collision object stands for (its user index).
enum ObjectTag : int { kTagNone = 0, kTagCollider = 1, kTagBody = 2 };

} // namespace engine::bt
