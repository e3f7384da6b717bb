#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"

#include <memory>
#include <string>

namespace engine {

/// Holds the mesh a mesh renderer draws.
class MeshFilter final : public Component {
    ENGINE_COMPONENT(MeshFilter)
  public:
    MeshFilter() = default;
    void fields(FieldVisitor& visitor) override;

    /// The shared mesh (a resource; resolved from meshName when none was set).
    [[nodiscard]] std::shared_ptr<Mesh> sharedMesh();
    void setSharedMesh(std::shared_ptr<Mesh> mesh);
    /// This filter's own copy of the mesh, made on first use, so edits stay local.
    [[nodiscard]] std::shared_ptr<Mesh> mesh();
    void setMesh(std::shared_ptr<Mesh> mesh);

    /// Resource name of the mesh.
    std::string meshName;

  private:
    std::shared_ptr<Mesh> m_mesh;
    std::string m_resolvedName;
    bool m_owned{false};
};

} // namespace engine
