#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <cstdint>

namespace kit {

class NavMesh;

/// Something agents go around. A carving obstacle cuts its shape out of the mesh (paths through it are
/// planned again); one that does not carve is a still disc the crowd steers around.
class NavMeshObstacle : public engine::Behaviour {
    ENGINE_COMPONENT(NavMeshObstacle)
  public:
    enum class Shape : std::uint8_t { Box, Cylinder };

    NavMeshObstacle() = default;
    ~NavMeshObstacle() override;
    NavMeshObstacle(const NavMeshObstacle&) = delete;
    NavMeshObstacle& operator=(const NavMeshObstacle&) = delete;

    Shape shape{Shape::Box};
    engine::Vector3 center{};         ///< m, in the object's local space
    engine::Vector3 size{1, 1, 1};    ///< m, full size (a cylinder's diameter is the larger of x and z)
    bool carving{false};              ///< cut out of the mesh instead of avoided by the crowd
    float carvingMoveThreshold{0.1f}; ///< m moved before a carving obstacle is cut again

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// True while its shape is cut out of the mesh (or its request waits in the cache's queue).
    [[nodiscard]] bool isCarved() const { return m_carved != 0; }

    // Called by the mesh.
    void sync(NavMesh& mesh);
    void leaveMesh();
    void meshGone();

  private:
    NavMesh* mesh();
    void addCarve(NavMesh& mesh);
    void placeDisc(NavMesh& mesh);

    NavMesh* m_mesh{nullptr};
    unsigned m_carved{0}; ///< the tile cache's obstacle reference; 0 when none
    int m_disc{-1};       ///< crowd slot of the disc; -1 when none
    engine::Vector3 m_carvedAt{};
    engine::Vector3 m_carvedSize{};
    bool m_carvedAsCylinder{false};
    bool m_fullWarned{false};
};

} // namespace kit
