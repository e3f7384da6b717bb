/*
 * Resolves a mesh from its resource name on first need and derives the world bounds from it. Both
 * bounds() and outside callers go through sharedMesh(), which caches the result.
 */
#include "platform/render/skinned_mesh_renderer.hpp"

#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/mesh.hpp"
#include "platform/transform.hpp"

namespace engine {

void SkinnedMeshRenderer::fields(FieldVisitor& visitor) {
    Renderer::fields(visitor);
    visitor.field("meshName", meshName);
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::sharedMesh() {
    // Remembering the tried name means a missing mesh is looked up and warned about once, until
    // meshName changes.
    if (!m_mesh && !meshName.empty() && meshName != m_resolvedName) {
        m_resolvedName = meshName;
        m_mesh = Resources::load<Mesh>(meshName);
        if (!m_mesh) {
            Log::warning("SkinnedMeshRenderer: no mesh named '" + meshName + "'");
        }
    }
    return m_mesh;
}

Bounds SkinnedMeshRenderer::bounds() {
    std::shared_ptr<Mesh> mesh = sharedMesh();
    if (!mesh) {
        return Renderer::bounds();
    }
    return mesh->bounds().transformed(transform().localToWorldMatrix());
}

} // namespace engine
