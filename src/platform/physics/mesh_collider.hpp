#pragma once

#include "platform/physics/collider.hpp"

#include <span>
#include <vector>

class btTriangleMesh;

namespace engine {

/// A static triangle mesh (ground, buildings), in its object's local space. Triangles wind
/// clockwise seen from their front, as the engine's meshes do; ray casts hit front faces only
/// unless Physics::setQueriesHitBackfaces(true). Contacts are two-sided. On a kinematic body it
/// moves with the body; on a dynamic body it does nothing (with one warning).
class MeshCollider final : public Collider {
    ENGINE_COMPONENT(MeshCollider)
  public:
    MeshCollider();
    ~MeshCollider() override;

    /// Replaces the mesh: vertices in local space, three indices per triangle. Bad data (indices
    /// out of range, a count not a multiple of three, non-finite vertices) is refused with a warning.
    /// Returns false when refused.
    bool setMesh(std::span<const Vector3> vertices, std::span<const int> indices);
    [[nodiscard]] const std::vector<Vector3>& vertices() const { return m_vertices; }
    [[nodiscard]] const std::vector<int>& indices() const { return m_indices; }
    [[nodiscard]] int triangleCount() const { return static_cast<int>(m_indices.size() / 3); }

  protected:
    [[nodiscard]] Kind kind() const override { return Kind::Mesh; }
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vector3& lossyScale) override;
    [[nodiscard]] float shapeVolume() const override;
    [[nodiscard]] Vector3 shapeUnitInertia() const override;
    [[nodiscard]] Vector3 shapeHalfExtents() const override;
    bool raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                      Vector3& normal, int& triangle) const override;
    [[nodiscard]] Vector3 closestPointShape(const Vector3& p) const override;

  private:
    std::vector<Vector3> m_vertices;
    std::vector<int> m_indices;
    std::unique_ptr<btTriangleMesh> m_mesh; ///< built triangles, scale applied
    std::vector<int> m_triangleMap;         ///< built triangle → index in m_indices / 3
    Vector3 m_boundsMin{};                  ///< built box of the mesh in its frame
    Vector3 m_boundsMax{};
};

} // namespace engine
