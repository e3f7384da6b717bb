/*
 * Collides with a triangle mesh through Bullet's static triangle tree and answers ray and
 * closest-point queries on it. setMesh() checks and stores the raw data and reports the change;
 * buildShape() scales it into m_mesh, m_triangleMap and the bounds, which belong together and are
 * replaced as a set. Size, volume, inertia and closest point are worked out from the bounds alone,
 * while rays are clipped to the bounds and then tested against the triangles.
 */
#include "platform/physics/mesh_collider.hpp"

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/physics.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

/// Keeps the nearest triangle a ray meets.
class NearestTriangle final : public btTriangleRaycastCallback {
  public:
    NearestTriangle(const btVector3& from, const btVector3& to, unsigned int flags)
        : btTriangleRaycastCallback(from, to, flags) {}

    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int /*partId*/,
                       int triangleIndex) override {
        // Bullet takes the returned fraction as its new limit, so triangles farther than the best
        // hit so far are passed over.
        if (hitFraction < m_best) {
            m_best = hitFraction;
            m_normal = hitNormalLocal;
            m_triangle = triangleIndex;
        }
        return m_best;
    }

    // Hit fractions lie in 0..1, so the first hit always beats this starting value.
    btScalar m_best{2.0f};
    btVector3 m_normal{0, 1, 0};
    int m_triangle{-1};
};

} // namespace

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
    // Leave the world while the triangles the shape points at still exist.
    leaveWorld();
}

// Everything is checked before anything is stored, so a refused mesh leaves the previous one in
// place.
bool MeshCollider::setMesh(std::span<const Vector3> vertices, std::span<const int> indices) {
    if (indices.size() % 3 != 0) {
        warnOnce(kWarnMeshData, "the index count is not a multiple of three; mesh refused");
        return false;
    }
    for (const Vector3& v : vertices) {
        if (!v.isFinite()) {
            warnOnce(kWarnMeshData, "a vertex is not a finite number; mesh refused");
            return false;
        }
    }
    const auto count = static_cast<long long>(vertices.size());
    for (const int i : indices) {
        if (i < 0 || i >= count) {
            warnOnce(kWarnMeshData, "an index is outside the vertex list; mesh refused");
            return false;
        }
    }
    m_vertices.assign(vertices.begin(), vertices.end());
    m_indices.assign(indices.begin(), indices.end());
    shapeChanged();
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const Vector3& lossyScale) {
    // Cleared first, so a build that ends without a shape leaves no mesh, an empty map and zero
    // bounds.
    m_mesh.reset();
    m_triangleMap.clear();
    m_boundsMin = {};
    m_boundsMax = {};
    if (m_indices.empty()) {
        return nullptr;
    }
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    // The box starts inside out, so the first kept triangle sets both corners.
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vector3 hi = -lo;
    for (std::size_t i = 0; i + 2 < m_indices.size(); i += 3) {
        const Vector3 a = Vector3::scale(m_vertices[static_cast<std::size_t>(m_indices[i])], lossyScale);
        const Vector3 b = Vector3::scale(m_vertices[static_cast<std::size_t>(m_indices[i + 1])], lossyScale);
        const Vector3 c = Vector3::scale(m_vertices[static_cast<std::size_t>(m_indices[i + 2])], lossyScale);
        // The cross product is twice the triangle's area, so this drops areas below about 5e-8 m²
        // after scaling.
        if (Vector3::cross(b - a, c - a).sqrMagnitude() < 1e-14f) {
            continue; // degenerate: no face to hit
        }
        mesh->addTriangle(bt::toBt(a), bt::toBt(b), bt::toBt(c), false);
        // Bullet numbers only the triangles it was given. If triangle 1 of 0, 1, 2 is dropped, the
        // map is {0, 2} and Bullet's index 1 leads back to triangle 2.
        m_triangleMap.push_back(static_cast<int>(i / 3));
        lo = Vector3::min(lo, Vector3::min(a, Vector3::min(b, c)));
        hi = Vector3::max(hi, Vector3::max(a, Vector3::max(b, c)));
    }
    if (m_triangleMap.empty()) {
        warnOnce(kWarnSize, "every triangle is degenerate; the mesh collides with nothing");
        return nullptr;
    }
    m_boundsMin = lo;
    m_boundsMax = hi;
    // The shape only points at the mesh data, so m_mesh has to keep it alive for as long as the
    // shape is used.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
    m_mesh = std::move(mesh);
    return shape;
}

Vector3 MeshCollider::shapeHalfExtents() const {
    // The frame is the object's origin; the box around the mesh need not be centred on it.
    return Vector3::max(
        Vector3{std::fabs(m_boundsMin.x), std::fabs(m_boundsMin.y), std::fabs(m_boundsMin.z)},
        Vector3{std::fabs(m_boundsMax.x), std::fabs(m_boundsMax.y), std::fabs(m_boundsMax.z)});
}

// This is the volume of the bounding box, not of the mesh; a flat mesh gives 0.
float MeshCollider::shapeVolume() const {
    const Vector3 s = m_boundsMax - m_boundsMin;
    return std::max(0.0f, s.x * s.y * s.z);
}

Vector3 MeshCollider::shapeUnitInertia() const {
    // A moving mesh weighs as its box would.
    const Vector3 s = m_boundsMax - m_boundsMin;
    // The solid box formula at unit density, so the mass equals the volume. A 2 x 1 x 1 box has
    // v12 = 1/6 and an inertia about x of 1/6 * (1 + 1) = 1/3.
    const float v12 = shapeVolume() / 12.0f;
    return {v12 * (s.y * s.y + s.z * s.z), v12 * (s.x * s.x + s.z * s.z), v12 * (s.x * s.x + s.y * s.y)};
}

bool MeshCollider::raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                                Vector3& normal, int& triangle) const {
    if (!m_mesh || builtShape() == nullptr) {
        return false;
    }
    // Clip the ray to the mesh's box first: long rays (the game casts 10⁹ m ones) would otherwise lose
    // their precision inside the triangle tests.
    constexpr float kPad = 0.01f;
    float t0 = 0.0f;
    float t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        // The padding gives a flat mesh some thickness; without it a ray straight through would be
        // clipped to a single point.
        const float lo = m_boundsMin[i] - kPad;
        const float hi = m_boundsMax[i] + kPad;
        // A ray parallel to these two faces cannot be divided by its direction; it misses if it
        // starts outside them, and otherwise this axis sets no bound.
        if (std::fabs(direction[i]) < 1e-12f) {
            if (origin[i] < lo || origin[i] > hi) {
                return false;
            }
            continue;
        }
        const float inv = 1.0f / direction[i];
        const float ta = (lo - origin[i]) * inv;
        const float tb = (hi - origin[i]) * inv;
        // A negative direction meets the high face first, so min and max sort entry from exit. The
        // ray is inside the box only between the latest entry and the earliest exit.
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
        if (t0 > t1) {
            return false;
        }
    }
    const btVector3 from = bt::toBt(origin + direction * t0);
    const btVector3 to = bt::toBt(origin + direction * t1);
    const unsigned int flags = Physics::queriesHitBackfaces()
                                   ? 0u
                                   : static_cast<unsigned int>(btTriangleRaycastCallback::kF_FilterBackfaces);
    NearestTriangle cb(from, to, flags);
    static_cast<btBvhTriangleMeshShape*>(builtShape())->performRaycast(&cb, from, to);
    if (cb.m_triangle < 0) {
        return false;
    }
    // The fraction covers only the clipped piece. A ray from 100 m above a flat mesh is cut to
    // 99.99..100.01, and a hit at 0.5 gives t = 100.
    t = t0 + cb.m_best * (t1 - t0);
    normal = bt::fromBt(cb.m_normal).normalized();
    const auto index = static_cast<std::size_t>(cb.m_triangle);
    triangle = index < m_triangleMap.size() ? m_triangleMap[index] : -1;
    return true;
}

// The result lies on or in the bounding box, not on a triangle; a point already inside the box
// comes back unchanged.
Vector3 MeshCollider::closestPointShape(const Vector3& p) const {
    return {Mathf::clamp(p.x, m_boundsMin.x, m_boundsMax.x), Mathf::clamp(p.y, m_boundsMin.y, m_boundsMax.y),
            Mathf::clamp(p.z, m_boundsMin.z, m_boundsMax.z)};
}

} // namespace engine
