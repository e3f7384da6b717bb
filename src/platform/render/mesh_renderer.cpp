/*
 * Gives the world-space box of the filter's mesh, asking the filter at each call.
 */
#include "platform/render/mesh_renderer.hpp"

#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/transform.hpp"

namespace engine {

Bounds MeshRenderer::bounds() {
    MeshFilter* filter = getComponent<MeshFilter>();
    // sharedMesh() is enough for reading; mesh() would make a private copy.
    std::shared_ptr<Mesh> mesh = filter != nullptr ? filter->sharedMesh() : nullptr;
    if (!mesh) {
        return Renderer::bounds();
    }
    return mesh->bounds().transformed(transform().localToWorldMatrix());
}

} // namespace engine
