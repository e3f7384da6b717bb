/*
 * Models a sphere through one scaled radius. buildShape derives it from the object's scale and
 * keeps it in m_r; volume, inertia, ray cast and closest point read m_r, so they answer for the
 * old size until buildShape runs again. The ray and point queries take coordinates relative to the
 * sphere's centre.
 */
#include "platform/physics/sphere_collider.hpp"

#include "platform/physics/bullet_convert.hpp"
#include "platform/registry.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinRadius = 0.0005f;
constexpr float kPi = 3.14159265358979323846f;
} // namespace

void SphereCollider::setCenter(const Vector3& center) {
    setShapeSetting(m_center, center, "center");
}

void SphereCollider::setRadius(float radius) {
    setShapeSetting(m_radius, radius, "radius");
}

void SphereCollider::fields(FieldVisitor& visitor) {
    Collider::fields(visitor);
    Vector3 center = m_center;
    float radius = m_radius;
    visitor.field("center", center);
    visitor.field("radius", radius);
    setCenter(center);
    setRadius(radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const Vector3& lossyScale) {
    // Absolute values let mirrored scales work: scale (1, -3, 2) with radius 0.5 gives 1.5.
    const float s = std::max({std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)});
    float r = std::fabs(m_radius) * s;
    // Must precede the minimum check, because NaN compares false there and would reach Bullet.
    if (!std::isfinite(r)) {
        warnOnce(kWarnNotFinite, "scaled radius is not a finite number; using 0.5");
        r = 0.5f;
    }
    if (r < kMinRadius) {
        warnOnce(kWarnSize, "radius is zero; the sphere is made 1 mm wide");
        r = kMinRadius;
    }
    m_r = r;
    return std::make_unique<btSphereShape>(r);
}

float SphereCollider::shapeVolume() const {
    return 4.0f / 3.0f * kPi * m_r * m_r * m_r;
}

Vector3 SphereCollider::shapeUnitInertia() const {
    // 2/5·m·r² with the volume as mass, so the result is for unit density.
    const float i = 0.4f * shapeVolume() * m_r * m_r;
    return {i, i, i};
}

bool SphereCollider::raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  float& t, Vector3& normal, int& triangle) const {
    triangle = -1;
    // Direction must have unit length, as the quadratic omits its squared length. From (0, 0, -3)
    // along +z at radius 1: b = -3, c = 8, disc = 1, hit = 2.
    const float b = Vector3::dot(origin, direction);
    const float c = Vector3::dot(origin, origin) - m_r * m_r;
    if (c <= 0.0f) {
        return false; // starts inside
    }
    const float disc = b * b - c;
    if (disc < 0.0f) {
        return false;
    }
    const float hit = -b - std::sqrt(disc);
    if (hit < 0.0f || hit > maxDistance) {
        return false;
    }
    t = hit;
    normal = (origin + direction * hit) / m_r;
    return true;
}

Vector3 SphereCollider::closestPointShape(const Vector3& p) const {
    const float d = p.magnitude();
    // The centre itself takes the first branch, so d is never zero in the division.
    return d <= m_r ? p : p * (m_r / d);
}

} // namespace engine
