#include "platform/physics/plane_collider.hpp"

#include "platform/physics/bullet_convert.hpp"

#include <limits>

namespace engine {

std::unique_ptr<btCollisionShape> PlaneCollider::buildShape(const Vector3& /*lossyScale*/) {
    // The plane y = 0 of the collider's frame; Bullet treats everything below it as solid.
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
}

Vector3 PlaneCollider::shapeHalfExtents() const {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    return {kInf, kInf, kInf};
}

bool PlaneCollider::raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                                 Vector3& normal, int& triangle) const {
    triangle = -1;
    if (origin.y <= 0.0f || direction.y >= 0.0f) {
        return false; // starts below (inside) or runs away from the plane
    }
    const float hit = -origin.y / direction.y;
    if (hit > maxDistance) {
        return false;
    }
    t = hit;
    normal = Vector3::up();
    return true;
}

Vector3 PlaneCollider::closestPointShape(const Vector3& p) const {
    return p.y <= 0.0f ? p : Vector3{p.x, 0.0f, p.z};
}

} // namespace engine
