#pragma once

#include "platform/math.hpp"
#include "platform/render/bounds.hpp"

#include <span>
#include <string>
#include <vector>

namespace engine {

/// Triangle geometry in local space: vertices with normals and texture coordinates, three indices
/// per triangle. Bounds follow the vertices.
class Mesh {
  public:
    Mesh() = default;

    [[nodiscard]] const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    [[nodiscard]] const std::vector<Vector3>& vertices() const { return m_vertices; }
    /// Replaces the vertices and recomputes the bounds; triangles that no longer fit are dropped
    /// with an error line.
    void setVertices(std::vector<Vector3> vertices);
    [[nodiscard]] const std::vector<Vector3>& normals() const { return m_normals; }
    /// Empty or one per vertex; any other count is refused with an error line.
    void setNormals(std::vector<Vector3> normals);
    [[nodiscard]] const std::vector<Vector2>& uv() const { return m_uv; }
    /// Empty or one per vertex; any other count is refused with an error line.
    void setUV(std::vector<Vector2> uv);
    [[nodiscard]] const std::vector<int>& triangles() const { return m_triangles; }
    /// A count that is not a multiple of 3, or an index outside the vertices, is refused with an
    /// error line and the mesh keeps its triangles.
    void setTriangles(std::vector<int> triangles);

    [[nodiscard]] int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    [[nodiscard]] const Bounds& bounds() const { return m_bounds; }
    void recalculateBounds();
    /// Area-weighted vertex normals from the triangles.
    void recalculateNormals();
    void clear();

  private:
    std::string m_name;
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uv;
    std::vector<int> m_triangles;
    Bounds m_bounds;
};

} // namespace engine
