/*
 * Provides the capsule shape, treated as a segment along one axis with a radius around it.
 * buildShape reduces radius, height, direction and scale to m_r, m_half and m_axis, and the mass,
 * extent, ray and closest-point methods read only those three. They therefore match the last built
 * shape even when a setting has changed since. All of them work in the collider's frame, with the
 * segment centred on the origin.
 */
#include "platform/physics/capsule_collider.hpp"

#include "platform/physics/bullet_convert.hpp"
#include "platform/registry.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Keeps m_r above zero, which the normals in raycastShape rely on when they divide by it.
constexpr float kMinRadius = 0.0005f;
constexpr float kPi = 3.14159265358979323846f;

/// First entry of a ray (unit direction) into a sphere, or a negative number.
float raySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r) {
    const Vector3 m = o - c;
    const float b = Vector3::dot(m, d);
    const float cc = Vector3::dot(m, m) - r * r;
    const float disc = b * b - cc;
    if (disc < 0.0f) {
        return -1.0f;
    }
    return -b - std::sqrt(disc);
}
} // namespace

void CapsuleCollider::setCenter(const Vector3& center) {
    setShapeSetting(m_center, center, "center");
}

void CapsuleCollider::setRadius(float radius) {
    setShapeSetting(m_radius, radius, "radius");
}

void CapsuleCollider::setHeight(float height) {
    setShapeSetting(m_height, height, "height");
}

void CapsuleCollider::setDirection(int direction) {
    // The value is used to index vector components, so anything outside 0 to 2 must not be stored.
    if (direction < 0 || direction > 2) {
        warnOnce(kWarnSize, "direction must be 0 (X), 1 (Y) or 2 (Z); ignored");
        return;
    }
    if (direction == m_direction) {
        return;
    }
    m_direction = direction;
    shapeChanged();
}

void CapsuleCollider::fields(FieldVisitor& visitor) {
    Collider::fields(visitor);
    Vector3 center = m_center;
    float radius = m_radius;
    float height = m_height;
    int direction = m_direction;
    visitor.field("center", center);
    visitor.field("radius", radius);
    visitor.field("height", height);
    visitor.field("direction", direction);
    setCenter(center);
    setRadius(radius);
    setHeight(height);
    setDirection(direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const Vector3& lossyScale) {
    const int a = m_direction;
    const Vector3 s{std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)};
    // The cross-section must stay round, so the larger of the two crosswise scales wins. With the
    // default settings and scale (2, 3, 1), r = 0.5 · 2 = 1 and total = 2 · 3 = 6, so m_half = 3 -
    // 1 = 2.
    const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    float r = std::fabs(m_radius) * across;
    float total = std::fabs(m_height) * s[a];
    if (!std::isfinite(r) || !std::isfinite(total)) {
        warnOnce(kWarnNotFinite, "scaled size is not a finite number; using radius 0.5, height 2");
        r = 0.5f;
        total = 2.0f;
    }
    if (r < kMinRadius) {
        warnOnce(kWarnSize, "radius is zero; the capsule is made 1 mm wide");
        r = kMinRadius;
    }
    m_r = r;
    // A height below the diameter leaves no cylinder, and the capsule becomes a sphere of radius
    // r.
    m_half = std::max(0.0f, 0.5f * total - r);
    m_axis = a;
    // Bullet takes the length of the cylinder part alone and adds the end caps itself.
    const float cylinder = 2.0f * m_half;
    switch (a) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

float CapsuleCollider::shapeVolume() const {
    return kPi * m_r * m_r * (2.0f * m_half) + 4.0f / 3.0f * kPi * m_r * m_r * m_r;
}

Vector3 CapsuleCollider::shapeUnitInertia() const {
    // Cylinder of length h plus two half spheres whose centres of mass sit 3r/8 beyond its ends.
    const float r = m_r;
    const float h = 2.0f * m_half;
    const float mc = kPi * r * r * h;
    const float ms = 4.0f / 3.0f * kPi * r * r * r;
    const float along = mc * r * r / 2.0f + ms * 2.0f * r * r / 5.0f;
    // The parallel axis theorem moves the half spheres out to the cylinder's ends. With h = 0 both
    // moments reduce to the 2/5·m·r² of a sphere.
    const float across =
        mc * (h * h / 12.0f + r * r / 4.0f) + ms * (2.0f * r * r / 5.0f + h * h / 4.0f + 3.0f * h * r / 8.0f);
    Vector3 out{across, across, across};
    out[m_axis] = along;
    return out;
}

Vector3 CapsuleCollider::shapeHalfExtents() const {
    Vector3 h{m_r, m_r, m_r};
    h[m_axis] += m_half;
    return h;
}

bool CapsuleCollider::raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   float& t, Vector3& normal, int& triangle) const {
    triangle = -1;
    const int a = m_axis;
    const float r = m_r;
    // The capsule is a finite cylinder joined with two spheres; from outside, the first entry into the
    // union is the first entry into any of them.
    Vector3 segmentPoint{};
    segmentPoint[a] = Mathf::clamp(origin[a], -m_half, m_half);
    if ((origin - segmentPoint).sqrMagnitude() <= r * r) {
        return false; // starts inside
    }
    // Shrinks with each accepted hit, so later candidates must be at least as near; its start
    // value enforces maxDistance.
    float best = maxDistance;
    bool found = false;
    Vector3 o2 = origin;
    Vector3 d2 = direction;
    // Dropping the axial component turns the side test into a ray against a circle. d2 is then no
    // longer of unit length, hence the division by qa.
    o2[a] = 0.0f;
    d2[a] = 0.0f;
    const float qa = Vector3::dot(d2, d2);
    // A ray along the axis cannot enter through the side; only the end spheres can be hit.
    if (qa > 1e-12f) {
        const float qb = Vector3::dot(o2, d2);
        const float qc = Vector3::dot(o2, o2) - r * r;
        const float disc = qb * qb - qa * qc;
        if (disc >= 0.0f) {
            const float hit = (-qb - std::sqrt(disc)) / qa;
            const float along = origin[a] + direction[a] * hit;
            // The quadratic describes an endless cylinder, so hits beyond the segment's ends are
            // left to the spheres.
            if (hit >= 0.0f && hit <= best && std::fabs(along) <= m_half) {
                best = hit;
                found = true;
                normal = (o2 + d2 * hit) / r;
            }
        }
    }
    for (const float end : {m_half, -m_half}) {
        Vector3 c{};
        c[a] = end;
        const float hit = raySphere(origin, direction, c, r);
        if (hit >= 0.0f && hit <= best) {
            best = hit;
            found = true;
            normal = (origin + direction * hit - c) / r;
        }
    }
    if (found) {
        t = best;
    }
    return found;
}

// Finds the nearest point on the segment, then moves from it towards p by at most the radius. For
// the default capsule, p = (2, 0, 0) gives s = 0, len = 2 and the result (0.5, 0, 0). The inside
// case also keeps len = 0 away from the division.
Vector3 CapsuleCollider::closestPointShape(const Vector3& p) const {
    Vector3 s{};
    s[m_axis] = Mathf::clamp(p[m_axis], -m_half, m_half);
    const Vector3 d = p - s;
    const float len = d.magnitude();
    return len <= m_r ? p : s + d * (m_r / len);
}

} // namespace engine
