/*
 * Holds triangle geometry and keeps its arrays in step with the vertices. Vertices go in first,
 * because the setters for normals, texture coordinates and triangles check against the current
 * vertex count and refuse bad input as a whole. Replacing the vertices later drops whatever no
 * longer fits. Normals are computed only on request, once vertices and triangles are both in
 * place.
 */
#include "platform/render/mesh.hpp"

#include "platform/log.hpp"

namespace engine {

void Mesh::setVertices(std::vector<Vector3> vertices) {
    m_vertices = std::move(vertices);
    // Normals survive when the count is unchanged, even if the vertices moved; call
    // recalculateNormals() to bring them up to date.
    if (!m_normals.empty() && m_normals.size() != m_vertices.size()) {
        m_normals.clear();
    }
    if (!m_uv.empty() && m_uv.size() != m_vertices.size()) {
        m_uv.clear();
    }
    for (int index : m_triangles) {
        if (index >= vertexCount()) {
            Log::error("Mesh '" + m_name +
                       "': the triangles refer to vertices that are gone; they are dropped");
            // One bad index drops the whole list: going from 4 vertices to 3 loses every triangle
            // if any uses index 3. The break is required, since clear() invalidates the iterators
            // of this loop.
            m_triangles.clear();
            break;
        }
    }
    recalculateBounds();
}

void Mesh::setNormals(std::vector<Vector3> normals) {
    if (!normals.empty() && normals.size() != m_vertices.size()) {
        Log::error("Mesh '" + m_name + "': the normal count must match the vertex count");
        return;
    }
    m_normals = std::move(normals);
}

void Mesh::setUV(std::vector<Vector2> uv) {
    if (!uv.empty() && uv.size() != m_vertices.size()) {
        Log::error("Mesh '" + m_name + "': the texture coordinate count must match the vertex count");
        return;
    }
    m_uv = std::move(uv);
}

void Mesh::setTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::error("Mesh '" + m_name + "': the triangle index count must be a multiple of 3");
        return;
    }
    // Every index is checked before anything is stored, and recalculateNormals() relies on that
    // when it indexes without checks.
    for (int index : triangles) {
        if (index < 0 || index >= vertexCount()) {
            Log::error("Mesh '" + m_name + "': a triangle index is outside the vertices");
            return;
        }
    }
    m_triangles = std::move(triangles);
}

void Mesh::recalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Bounds();
        return;
    }
    m_bounds = Bounds(m_vertices.front(), Vector3::zero());
    for (const Vector3& v : m_vertices) {
        m_bounds.encapsulate(v);
    }
}

void Mesh::recalculateNormals() {
    std::vector<Vector3> n(m_vertices.size(), Vector3::zero());
    for (std::size_t t = 0; t + 2 < m_triangles.size(); t += 3) {
        const auto a = static_cast<std::size_t>(m_triangles[t]);
        const auto b = static_cast<std::size_t>(m_triangles[t + 1]);
        const auto c = static_cast<std::size_t>(m_triangles[t + 2]);
        // Clockwise winding faces the viewer in a left-handed frame; the cross product's length
        // weights each face by its area.
        const Vector3 face = Vector3::cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
        // Each corner sums the faces that share it. A right triangle with legs of 2 adds a vector
        // of length 4, one with legs of 1 a vector of length 1, so the larger counts four times as
        // much.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vector3& v : n) {
        v = v.normalized();
    }
    m_normals = std::move(n);
}

void Mesh::clear() {
    m_vertices.clear();
    m_normals.clear();
    m_uv.clear();
    m_triangles.clear();
    m_bounds = Bounds();
}

} // namespace engine
