#pragma once

#include "host/gl_program.hpp"

#include "platform/fwd.hpp"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace host {

/// A mesh as the GPU holds it.
struct GpuMesh {
    GlMeshBuffers buffers;
    int indexCount{0};
};

/// One vertex as the host's shaders read it.
struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};

/// Binds the attribute layout of Vertex to the bound vertex array and buffer.
void bindVertexLayout();

/// Meshes and textures uploaded on first use and again when the engine's copy changes; entries
/// whose engine object is gone are dropped.
class GpuCache {
  public:
    /// The GPU copy of a mesh, or nullptr for a mesh with no triangles (skipped).
    GpuMesh* mesh(const std::shared_ptr<engine::Mesh>& mesh);
    /// The GPU copy of a texture, or nullptr for an empty one.
    GlTexture* texture(const std::shared_ptr<engine::Texture2D>& texture);
    /// A 1×1 white texture for untextured drawing.
    GLuint white();
    /// Drops entries whose engine objects are gone.
    void collect();

  private:
    struct MeshEntry {
        std::weak_ptr<engine::Mesh> source;
        const void* vertices{nullptr};
        const void* triangles{nullptr};
        std::size_t vertexCount{0};
        std::size_t triangleCount{0};
        std::unique_ptr<GpuMesh> gpu;
    };
    struct TextureEntry {
        std::weak_ptr<engine::Texture2D> source;
        const void* pixels{nullptr};
        std::size_t size{0};
        std::unique_ptr<GlTexture> gpu;
    };
    std::unordered_map<const engine::Mesh*, MeshEntry> m_meshes;
    std::unordered_map<const engine::Texture2D*, TextureEntry> m_textures;
    GlTexture m_white;
};

/// Vertices of a mesh (normals computed when it has none), in its own space.
void meshVertices(const engine::Mesh& mesh, std::vector<Vertex>& out);

} // namespace host
