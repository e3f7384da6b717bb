/*
 * Hands out a mesh that was set directly or is loaded by name on first use, and swaps it for a
 * private copy when mesh() is called. m_owned tells whether that copy is already made.
 */
#include "platform/render/mesh_filter.hpp"

#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/mesh.hpp"

namespace engine {

void MeshFilter::fields(FieldVisitor& visitor) {
    visitor.field("meshName", meshName);
}

std::shared_ptr<Mesh> MeshFilter::sharedMesh() {
    if (!m_mesh && !meshName.empty() && meshName != m_resolvedName) {
        // Noted before the load, so a missing name is tried and warned about once, until meshName
        // changes.
        m_resolvedName = meshName;
        m_mesh = Resources::load<Mesh>(meshName);
        if (!m_mesh) {
            Log::warning("MeshFilter: no mesh named '" + meshName + "'");
        }
    }
    return m_mesh;
}

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    // Marks the current name as handled; otherwise setting null would be undone by the next
    // lookup.
    m_resolvedName = meshName;
    m_owned = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    std::shared_ptr<Mesh> shared = sharedMesh();
    if (!m_owned) {
        m_mesh = shared ? std::make_shared<Mesh>(*shared) : std::make_shared<Mesh>();
        if (shared) {
            m_mesh->setName(shared->name() + " Instance");
        }
        m_owned = true;
    }
    return m_mesh;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    m_resolvedName = meshName;
    m_owned = true;
}

} // namespace engine
