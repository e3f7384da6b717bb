/*
 * Turns engine meshes and textures into GL objects and keeps them in maps keyed by the engine
 * object's address. A request first rejects data that cannot be drawn, then compares the
 * remembered addresses and sizes of the source arrays with the current ones, and uploads only on a
 * difference. Meshes pass through meshVertices() into one interleaved array, whose layout
 * bindVertexLayout() describes to GL. The entries hold weak references, so the cache does not keep
 * engine objects alive, and collect() removes the entries whose object has died.
 */
#include "host/gpu_cache.hpp"

#include "platform/render/mesh.hpp"
#include "platform/render/texture.hpp"

#include <cstddef>
#include <vector>

namespace host {

// Attribute locations 0 to 3 carry position, normal, uv and colour, and a shader fed with this
// layout has to use the same numbers.
void bindVertexLayout() {
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
}

void meshVertices(const engine::Mesh& mesh, std::vector<Vertex>& out) {
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uv = mesh.uv();
    std::vector<engine::Vector3> computed;
    if (normals.size() != positions.size()) {
        // Area-weighted normals, as Mesh::recalculateNormals makes them, without touching the mesh.
        computed.assign(positions.size(), engine::Vector3::zero());
        const auto& tris = mesh.triangles();
        // The test on i + 2 leaves out an incomplete last triangle: with 7 indices the loop takes
        // 0 to 2 and 3 to 5 and ignores index 6.
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const auto a = static_cast<std::size_t>(tris[i]);
            const auto b = static_cast<std::size_t>(tris[i + 1]);
            const auto c = static_cast<std::size_t>(tris[i + 2]);
            // The cross product is twice as long as the triangle's area, so larger faces weigh
            // more in a shared vertex's normal; edges (2,0,0) and (0,1,0) add (0,0,2).
            const engine::Vector3 n =
                engine::Vector3::cross(positions[b] - positions[a], positions[c] - positions[a]);
            computed[a] = computed[a] + n;
            computed[b] = computed[b] + n;
            computed[c] = computed[c] + n;
        }
        for (engine::Vector3& n : computed) {
            n = n.normalized();
        }
    }
    const auto& useNormals = computed.empty() ? normals : computed;
    out.clear();
    out.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const engine::Vector3& p = positions[i];
        const engine::Vector3& n = useNormals[i];
        // UVs that do not match the vertices in number are ignored as a whole, and each vertex
        // gets a default Vector2 instead.
        const engine::Vector2 t = uv.size() == positions.size() ? uv[i] : engine::Vector2{};
        out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, 1.0f, 1.0f, 1.0f, 1.0f});
    }
}

GpuMesh* GpuCache::mesh(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh || mesh->triangles().empty() || mesh->vertices().empty()) {
        return nullptr;
    }
    MeshEntry& e = m_meshes[mesh.get()];
    // The key alone does not identify a mesh, because a new one can be allocated at the address of
    // a dead one; the weak pointer tells them apart.
    const bool same = e.gpu && !e.source.expired() && e.source.lock() == mesh &&
                      e.vertices == mesh->vertices().data() && e.triangles == mesh->triangles().data() &&
                      e.vertexCount == mesh->vertices().size() && e.triangleCount == mesh->triangles().size();
    if (same) {
        return e.gpu.get();
    }
    e.source = mesh;
    e.vertices = mesh->vertices().data();
    e.triangles = mesh->triangles().data();
    e.vertexCount = mesh->vertices().size();
    e.triangleCount = mesh->triangles().size();
    if (!e.gpu) {
        e.gpu = std::make_unique<GpuMesh>();
    }
    std::vector<Vertex> vertices;
    meshVertices(*mesh, vertices);
    std::vector<std::uint32_t> indices(mesh->triangles().begin(), mesh->triangles().end());
    GpuMesh& g = *e.gpu;
    g.buffers.create();
    // The vertex array records the index buffer binding and the attribute layout, so it is bound
    // before both are set and unbound afterwards, which keeps later binds from altering it.
    glBindVertexArray(g.buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.buffers.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.buffers.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    bindVertexLayout();
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(indices.size());
    return &g;
}

GlTexture* GpuCache::texture(const std::shared_ptr<engine::Texture2D>& texture) {
    // Four bytes per pixel are required, so a 2 by 2 texture needs at least 16; with fewer the
    // upload would read past the array.
    if (!texture || texture->width() <= 0 || texture->height() <= 0 ||
        texture->pixels().size() <
            static_cast<std::size_t>(texture->width()) * static_cast<std::size_t>(texture->height()) * 4u) {
        return nullptr;
    }
    TextureEntry& e = m_textures[texture.get()];
    if (e.gpu && e.source.lock() == texture && e.pixels == texture->pixels().data() &&
        e.size == texture->pixels().size()) {
        return e.gpu.get();
    }
    e.source = texture;
    e.pixels = texture->pixels().data();
    e.size = texture->pixels().size();
    if (!e.gpu) {
        e.gpu = std::make_unique<GlTexture>();
    }
    e.gpu->upload(texture->width(), texture->height(), texture->pixels().data(), true, true);
    return e.gpu.get();
}

GLuint GpuCache::white() {
    if (m_white.id == 0) {
        const unsigned char px[4] = {255, 255, 255, 255};
        m_white.upload(1, 1, px, true, false);
    }
    return m_white.id;
}

void GpuCache::collect() {
    // Erasing an entry destroys its GL objects, so the context must be current, and pointers
    // handed out earlier for that entry become invalid.
    std::erase_if(m_meshes, [](const auto& kv) { return kv.second.source.expired(); });
    std::erase_if(m_textures, [](const auto& kv) { return kv.second.source.expired(); });
}

} // namespace host
