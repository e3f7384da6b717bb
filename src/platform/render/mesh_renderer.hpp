#pragma once

#include "platform/render/renderer.hpp"

namespace engine {

/// Draws the mesh of the object's MeshFilter.
class MeshRenderer final : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
  public:
    MeshRenderer() = default;
    /// The filter's mesh bounds in world space (a point at the object when there is no mesh).
    [[nodiscard]] Bounds bounds() override;
};

} // namespace engine
