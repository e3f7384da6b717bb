#pragma once

#include "platform/fwd.hpp"
#include "platform/render/renderer.hpp"

#include <memory>
#include <string>

namespace engine {

/// Draws a mesh deformed by bones (the bones are the drawing host's; headless it is data only).
class SkinnedMeshRenderer final : public Renderer {
    ENGINE_COMPONENT(SkinnedMeshRenderer)
  public:
    SkinnedMeshRenderer() = default;
    void fields(FieldVisitor& visitor) override;

    [[nodiscard]] std::shared_ptr<Mesh> sharedMesh();
    void setSharedMesh(std::shared_ptr<Mesh> mesh) {
        m_mesh = std::move(mesh);
        m_resolvedName = meshName;
    }
    [[nodiscard]] Bounds bounds() override;

    /// Resource name of the mesh.
    std::string meshName;

  private:
    std::shared_ptr<Mesh> m_mesh;
    std::string m_resolvedName;
};

} // namespace engine
