#pragma once

#include "host/draw_stats.hpp"
#include "host/gl_program.hpp"
#include "host/gpu_cache.hpp"

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

/// A 4×4 matrix in GL's column-major order.
struct Mat4 {
    float m[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

/// The camera's projection for its camera space (+Z forward), to GL's clip space.
[[nodiscard]] Mat4 projectionFor(const engine::Camera& camera, float aspect);

/// Draws the world as every enabled camera sees it: mesh renderers with their materials, one
/// directional light with ambient and distance fog, line renderers and particles. Renderers that
/// have not moved for a few frames are merged by material into static batches.
class WorldRenderer {
  public:
    WorldRenderer() = default;
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    /// Builds the shaders; false with the reason.
    bool init(std::string& error);
    /// Draws every camera into a framebuffer of width × height pixels (clears it first when no camera
    /// is enabled).
    void draw(int width, int height, GpuCache& cache, DrawStats& stats);
    /// The enabled-or-not canvases on active objects seen by the last draw, in creation order.
    [[nodiscard]] const std::vector<engine::Canvas*>& canvases() const { return m_canvases; }

    /// Frames a renderer must keep still before it joins a static batch.
    int framesToSettle{3};
    /// Edge of the grid cells that split batches for frustum culling, in world units.
    float batchCellSize{64.0f};
    /// Shown where no camera is enabled.
    float noCameraGrey{0.08f};

  private:
    struct BatchKey {
        const engine::Material* material{nullptr};
        int layer{0};
        int cellX{0};
        int cellZ{0};
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& k) const;
    };
    /// What a renderer looked like last frame, to see whether it keeps still.
    struct Tracked {
        float matrix[16]{};
        std::shared_ptr<engine::Mesh> mesh;
        const void* material{nullptr};
        int layer{0};
        int still{0};
        std::uint64_t seen{0};
        BatchKey key;               ///< its batch once settled
        std::uint64_t signature{0}; ///< its part of the batch's signature
    };
    struct Batch {
        std::shared_ptr<engine::Material> material;
        int layer{0};
        std::uint64_t signature{0};
        std::uint64_t builtSignature{~std::uint64_t{0}};
        std::uint64_t seen{0};
        std::vector<const Tracked*> members;
        float lo[3]{};
        float hi[3]{};
        GlMeshBuffers buffers;
        int indexCount{0};
    };
    struct Item {
        GpuMesh* mesh{nullptr};
        std::shared_ptr<engine::Material> material;
        Mat4 model;
        int layer{0};
        float lo[3]{};
        float hi[3]{};
    };

    void gather(GpuCache& cache);
    void rebuild(Batch& batch);
    void drawCamera(engine::Camera& camera, int width, int height, GpuCache& cache, DrawStats& stats);
    void bindMaterial(const engine::Material* material, GpuCache& cache);
    void drawLines(const engine::Vector3& eye, int mask, GpuCache& cache, DrawStats& stats);

    GlProgram m_program;
    GLint m_uViewProj{-1}, m_uModel{-1}, m_uColor{-1}, m_uTexST{-1}, m_uLightDir{-1}, m_uLightColor{-1},
        m_uAmbient{-1}, m_uFogColor{-1}, m_uFogRange{-1}, m_uCameraPos{-1}, m_uLit{-1}, m_uTex{-1};
    std::uint64_t m_frame{0};
    std::unordered_map<std::uint64_t, Tracked> m_tracked;
    std::unordered_map<BatchKey, Batch, BatchKeyHash> m_batches;
    std::vector<Item> m_items;
    std::vector<engine::LineRenderer*> m_lines;
    std::vector<engine::ParticleSystem*> m_particles;
    std::vector<engine::Canvas*> m_canvases;
    std::vector<Vertex> m_scratch;
    std::vector<std::uint32_t> m_scratchIndices;
    GlMeshBuffers m_dynamic;
    // The frame's light.
    float m_lightDir[3]{0.3f, -0.8f, 0.5f};
    float m_lightColor[3]{1.0f, 1.0f, 1.0f};
};

} // namespace host
