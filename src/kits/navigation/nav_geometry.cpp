/*
 * Turns a scene's static colliders into one world-space triangle soup plus a list of filled box
 * volumes. collectNavGeometry walks the objects, lets counts pick the colliders, and has a
 * Collector append boxes and meshes to the result as it meets them. Planes wait for a second pass,
 * because the square that stands for an infinite plane is sized from the bounds of everything
 * else. updateBounds therefore runs before the planes are added and again after them.
 */
#include "kits/navigation/nav_geometry.hpp"

#include "kits/navigation/nav_mesh_settings.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kit {

namespace {

using engine::Vector3;

class Collector {
  public:
    explicit Collector(NavGeometry& out) : m_out(out) {}

    /// A triangle turned, if needed, so its normal points along outward.
    void triangle(const Vector3& a, Vector3 b, Vector3 c, const Vector3& outward) {
        // Checked before anything is stored, so a NaN or infinite corner drops the whole triangle
        // and leaves no stray vertices behind.
        if (!a.isFinite() || !b.isFinite() || !c.isFinite()) {
            return;
        }
        // Swapping two corners reverses the normal. With a = (0,0,0), b = (1,0,0), c = (0,0,1) the
        // cross product is (0,-1,0), so for an upward outward the dot is -1 and b and c change
        // places.
        if (Vector3::dot(Vector3::cross(b - a, c - a), outward) < 0.0f) {
            std::swap(b, c);
        }
        const int first = static_cast<int>(m_out.vertices.size() / 3);
        for (const Vector3& v : {a, b, c}) {
            m_out.vertices.insert(m_out.vertices.end(), {v.x, v.y, v.z});
        }
        m_out.triangles.insert(m_out.triangles.end(), {first, first + 1, first + 2});
    }

    void box(const engine::BoxCollider& box) {
        const engine::Transform& t = box.transform();
        const Vector3 h = box.size() * 0.5f;
        const Vector3 c = box.center();
        auto corner = [&](float sx, float sy, float sz) {
            return t.transformPoint({c.x + sx * h.x, c.y + sy * h.y, c.z + sz * h.z});
        };
        const Vector3 middle = t.transformPoint(c);
        // Each face as two triangles, wound away from the box's middle.
        const float s[2] = {-1.0f, 1.0f};
        // Bit 0 of i picks u and bit 1 picks v, so q runs (-,-), (+,-), (-,+), (+,+). q[0] and
        // q[3] are therefore opposite corners: their midpoint is the face's middle, and the two
        // triangles share that diagonal.
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : s) {
                Vector3 q[4];
                for (int i = 0; i < 4; ++i) {
                    const float u = s[i & 1];
                    const float v = s[(i >> 1) & 1];
                    q[i] = axis == 0   ? corner(side, u, v)
                           : axis == 1 ? corner(u, side, v)
                                       : corner(u, v, side);
                }
                const Vector3 faceMiddle = (q[0] + q[3]) * 0.5f;
                const Vector3 out = faceMiddle - middle;
                triangle(q[0], q[1], q[3], out);
                triangle(q[0], q[3], q[2], out);
            }
        }
        // The volume as columns between the lowest and highest corner, over the outline of its bottom
        // face (exact for boxes turned about the vertical only, the buildings and kerbs of a city).
        NavGeometry::Solid solid;
        // The corners must go round the outline in turn, since the inside test in nav_mesh.cpp
        // walks consecutive edges; the order of q above would cross over itself.
        const Vector3 outline[4] = {corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1),
                                    corner(-1, -1, 1)};
        for (int i = 0; i < 4; ++i) {
            solid.footprint[static_cast<std::size_t>(i * 2)] = outline[i].x;
            solid.footprint[static_cast<std::size_t>(i * 2 + 1)] = outline[i].z;
        }
        solid.minY = std::numeric_limits<float>::infinity();
        solid.maxY = -solid.minY;
        for (int i = 0; i < 8; ++i) {
            const float y = corner((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f).y;
            solid.minY = std::min(solid.minY, y);
            solid.maxY = std::max(solid.maxY, y);
        }
        // A box tipped over (a ramp) is left to its surfaces: filling it to its highest corner would
        // wall off the slope.
        const bool upright = std::fabs(t.up().y) > 0.999f;
        // 0.999 is the cosine of about 2.6 degrees, and the absolute value lets an upside-down box
        // count too. Heights that are all NaN win no comparison, so the limits stay infinite and
        // the solid is dropped.
        if (upright && std::isfinite(solid.minY) && std::isfinite(solid.maxY)) {
            m_out.solids.push_back(solid);
        }
    }

    void mesh(const engine::MeshCollider& mesh) {
        const engine::Transform& t = mesh.transform();
        const auto& verts = mesh.vertices();
        const auto& idx = mesh.indices();
        // Taken before the vertices go in: it is the offset that turns the mesh's own indices into
        // indices of the shared list. With 8 vertices already stored, index 2 becomes 10.
        const int first = static_cast<int>(m_out.vertices.size() / 3);
        for (const Vector3& v : verts) {
            const Vector3 w = t.transformPoint(v);
            m_out.vertices.insert(m_out.vertices.end(), {w.x, w.y, w.z});
        }
        // The engine winds front faces clockwise seen from the front, which is the order whose first
        // two edges' cross product points out of the front: Recast's walkable side.
        m_out.triangles.reserve(m_out.triangles.size() + idx.size());
        for (int i : idx) {
            m_out.triangles.push_back(first + i);
        }
    }

    void plane(const engine::PlaneCollider& plane, const Vector3& centre, float half) {
        const engine::Transform& t = plane.transform();
        const Vector3 up = t.up();
        const Vector3 right = t.right();
        const Vector3 forward = t.forward();
        // The plane is infinite; a square around the other geometry (or around itself) stands for it,
        // with its middle dropped onto the plane.
        const Vector3 p = t.position();
        // Takes away the part of the offset that lies along the normal, which needs up to have
        // length 1. A centre at height 5 over a level plane at height 2 has a dot of 3 and lands
        // at height 2.
        const Vector3 m = centre - up * Vector3::dot(centre - p, up);
        const Vector3 a = m - right * half - forward * half;
        const Vector3 b = m - right * half + forward * half;
        const Vector3 c = m + right * half + forward * half;
        const Vector3 d = m + right * half - forward * half;
        triangle(a, b, c, up);
        triangle(a, c, d, up);
    }

  private:
    NavGeometry& m_out;
};

// A collider with a body can move, so it has no place in a mesh built once. The layer is tested as
// a bit: layer 3 needs the bit of value 8 in the mask.
bool counts(const engine::Collider& c, int layerMask) {
    const engine::GameObject& go = c.gameObject();
    return c.enabled() && !c.isTrigger() && go.activeInHierarchy() && c.attachedRigidbody() == nullptr &&
           (static_cast<unsigned>(layerMask) & (1u << static_cast<unsigned>(go.layer()))) != 0;
}

void updateBounds(NavGeometry& g) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    g.boundsMin = {inf, inf, inf};
    g.boundsMax = {-inf, -inf, -inf};
    for (std::size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            g.boundsMin[k] = std::min(g.boundsMin[k], g.vertices[i + k]);
            g.boundsMax[k] = std::max(g.boundsMax[k], g.vertices[i + k]);
        }
    }
    // Without vertices the limits would stay infinite, and sizes worked out from them would be
    // meaningless.
    if (g.vertices.empty()) {
        g.boundsMin = {0, 0, 0};
        g.boundsMax = {0, 0, 0};
    }
}

} // namespace

std::uint64_t NavGeometry::hash() const {
    // FNV-1a over the exact bits: any moved vertex or changed triangle makes another digest.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h = (h ^ bytes[i]) * 1099511628211ull;
        }
    };
    mix(vertices.data(), vertices.size() * sizeof(float));
    mix(triangles.data(), triangles.size() * sizeof(int));
    // A Solid is ten floats in a row, so there are no padding bytes whose stray values could
    // change the digest.
    mix(solids.data(), solids.size() * sizeof(Solid));
    return h;
}

NavGeometry collectNavGeometry(engine::Scene& scene, const NavMeshSettings& settings) {
    NavGeometry g;
    Collector collect(g);
    std::vector<const engine::PlaneCollider*> planes;
    for (engine::GameObject* go : scene.objects()) {
        for (const auto& c : go->components()) {
            const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
            if (collider == nullptr || !counts(*collider, settings.layerMask)) {
                continue;
            }
            if (const auto* box = dynamic_cast<const engine::BoxCollider*>(collider)) {
                collect.box(*box);
            } else if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(collider)) {
                collect.mesh(*mesh);
            } else if (const auto* plane = dynamic_cast<const engine::PlaneCollider*>(collider)) {
                planes.push_back(plane);
            }
        }
    }
    updateBounds(g);
    if (!planes.empty()) {
        const bool alone = g.empty();
        const Vector3 centre = alone ? Vector3{}
                                     : Vector3{(g.boundsMin[0] + g.boundsMax[0]) * 0.5f,
                                               (g.boundsMin[1] + g.boundsMax[1]) * 0.5f,
                                               (g.boundsMin[2] + g.boundsMax[2]) * 0.5f};
        // Half the longer horizontal side plus 2 m: bounds of 100 by 60 m give 52, a square of 104
        // m that reaches past the other geometry on each side.
        const float half =
            alone ? settings.planeExtent
                  : 0.5f * std::max(g.boundsMax[0] - g.boundsMin[0], g.boundsMax[2] - g.boundsMin[2]) + 2.0f;
        for (const engine::PlaneCollider* plane : planes) {
            collect.plane(*plane, alone ? plane->transform().position() : centre, half);
        }
        // The squares reach beyond the bounds they were sized from, and the tile grid is laid out
        // over the final bounds.
        updateBounds(g);
    }
    return g;
}

} // namespace kit
