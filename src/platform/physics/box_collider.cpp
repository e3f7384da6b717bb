/*
 * Provides the box shape: its settings, the Bullet shape built from them, and the mass and query
 * maths. The setters store a value and mark the shape changed; buildShape later turns size and
 * scale into m_half. Volume, inertia, raycast and closest point read m_half, not m_size, so they
 * describe the last built box and agree with the shape handed to Bullet. Queries work in the
 * collider's frame, where the box is centred on the origin, so m_center plays no part in them.
 */
#include "platform/physics/box_collider.hpp"

#include "platform/physics/bullet_convert.hpp"
#include "platform/registry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
/// Thinner boxes than this (half extent, metres) are thickened: Bullet cannot keep them apart.
constexpr float kMinHalfExtent = 0.0005f;
} // namespace

void BoxCollider::setCenter(const Vector3& center) {
    setShapeSetting(m_center, center, "center");
}

void BoxCollider::setSize(const Vector3& size) {
    setShapeSetting(m_size, size, "size");
}

// Visits copies, then passes them through the setters, so values the visitor changes get the
// finite check and shape update, while unchanged ones cost nothing.
void BoxCollider::fields(FieldVisitor& visitor) {
    Collider::fields(visitor);
    Vector3 center = m_center;
    Vector3 size = m_size;
    visitor.field("center", center);
    visitor.field("size", size);
    setCenter(center);
    setSize(size);
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const Vector3& lossyScale) {
    Vector3 h = Vector3::scale(m_size, lossyScale) * 0.5f;
    h = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    // Tested before the minimum size because comparisons with NaN are false and would let it
    // through. Finite settings can still overflow when scaled.
    if (!h.isFinite()) {
        warnOnce(kWarnNotFinite, "scaled size is not a finite number; using a unit box");
        h = {0.5f, 0.5f, 0.5f};
    }
    if (h.x < kMinHalfExtent || h.y < kMinHalfExtent || h.z < kMinHalfExtent) {
        warnOnce(kWarnSize, "size is zero on an axis; the box is made 1 mm thick there");
        h = Vector3::max(h, {kMinHalfExtent, kMinHalfExtent, kMinHalfExtent});
    }
    m_half = h;
    auto shape = std::make_unique<btBoxShape>(bt::toBt(h));
    // The margin lies inside the box; keep it well below the smallest half extent.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
    return shape;
}

// Sides are 2h, hence the factor 8: half extents of 0.5 give 8 · 0.125 = 1.
float BoxCollider::shapeVolume() const {
    return 8.0f * m_half.x * m_half.y * m_half.z;
}

Vector3 BoxCollider::shapeUnitInertia() const {
    // Solid box of full size 2h: I = V/12·(4h² + 4h²) = V/3·(h² + h²).
    const float v3 = shapeVolume() / 3.0f;
    const Vector3 h2 = Vector3::scale(m_half, m_half);
    return {v3 * (h2.y + h2.z), v3 * (h2.x + h2.z), v3 * (h2.x + h2.y)};
}

// Writes t and normal only on a hit. From (-2, 0, 0) along +X, a unit box is entered at (-0.5 + 2)
// / 1 = 1.5 with normal (-1, 0, 0).
bool BoxCollider::raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                               Vector3& normal, int& triangle) const {
    triangle = -1;
    if (std::fabs(origin.x) <= m_half.x && std::fabs(origin.y) <= m_half.y &&
        std::fabs(origin.z) <= m_half.z) {
        return false; // starts inside
    }
    // Slab test: the entry is the latest of the three axes' entries, the exit the earliest exit.
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = maxDistance;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float o = origin[i];
        const float d = direction[i];
        const float h = m_half[i];
        // A ray parallel to this pair of faces never crosses them, so it misses or the axis sets
        // no limit; this also avoids dividing by zero.
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > h) {
                return false;
            }
            continue;
        }
        const float inv = 1.0f / d;
        const float ta = (-h - o) * inv;
        const float tb = (h - o) * inv;
        const float t1 = std::min(ta, tb);
        const float t2 = std::max(ta, tb);
        // The strict comparison lets the lower axis keep the normal when a ray enters exactly on
        // an edge.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = d > 0.0f ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
    }
    // A negative entry means the box lies behind the origin. Since tmax starts at maxDistance, a
    // box beyond reach fails here too.
    if (axis < 0 || tmin > tmax || tmin < 0.0f) {
        return false;
    }
    t = tmin;
    normal = {};
    normal[axis] = sign;
    return true;
}

Vector3 BoxCollider::closestPointShape(const Vector3& p) const {
    return {Mathf::clamp(p.x, -m_half.x, m_half.x), Mathf::clamp(p.y, -m_half.y, m_half.y),
            Mathf::clamp(p.z, -m_half.z, m_half.z)};
}

} // namespace engine
