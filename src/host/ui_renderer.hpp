#pragma once

#include "host/draw_stats.hpp"
#include "host/font.hpp"
#include "host/gl_program.hpp"
#include "host/gpu_cache.hpp"

#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/ui/rect.hpp"

#include <string>
#include <vector>

namespace host {

/// A point of a filled image's visible part: screen pixels and where it falls in the image (0..1).
struct FillPoint {
    engine::Vector2 position;
    engine::Vector2 local;
};

/// The visible part of a Filled image as triangles (three points each), for an image covering
/// rect; empty when nothing shows.
[[nodiscard]] std::vector<FillPoint> fillTriangles(const engine::Image& image, const engine::Rect& rect);

/// Draws every enabled canvas over the world, lowest sorting order first: each graphic in hierarchy
/// order with its colour and drawn alpha, images with their sprite and fill, texts with the game's
/// font, clipped by the RectMask2D elements above them.
class UiRenderer {
  public:
    bool init(std::string& error);
    /// Draws the canvases among candidates that are enabled and sort themselves (the tops of their
    /// trees, or nested ones that override sorting); candidates come in creation order.
    void draw(int width, int height, const std::vector<engine::Canvas*>& candidates, GpuCache& cache,
              DrawStats& stats);

    /// Draws this frame's screen overlay (engine::ScreenOverlay) over everything, back to front
    /// (ui_overlay.cpp).
    void drawOverlay(int width, int height, GpuCache& cache, DrawStats& stats);

    [[nodiscard]] FontLibrary& fonts() { return m_fonts; }

  private:
    struct Vertex2D {
        float x, y, u, v, r, g, b, a;
    };
    struct Clip {
        int x0, y0, x1, y1;
        bool operator==(const Clip&) const = default;
    };

    void drawCanvas(engine::Canvas& canvas, GpuCache& cache, DrawStats& stats);
    void drawTree(engine::GameObject& go, const engine::Canvas& root, Clip clip, GpuCache& cache,
                  DrawStats& stats);
    void drawImage(const engine::Image& image, const Clip& clip, GpuCache& cache, DrawStats& stats);
    void drawText(const engine::Text& text, const engine::Canvas& root, const Clip& clip, DrawStats& stats);
    void use(GLuint texture, const Clip& clip, DrawStats& stats);
    void flush(DrawStats& stats);
    void quad(const engine::Vector2 (&p)[4], const engine::Vector2 (&uv)[4], const engine::Color& c);

    GlProgram m_program;
    GLint m_uProjection{-1};
    GLint m_uTex{-1};
    GlMeshBuffers m_buffers;
    std::vector<Vertex2D> m_vertices;
    GLuint m_texture{0};
    Clip m_clip{0, 0, 0, 0};
    int m_width{0};
    int m_height{0};
    FontLibrary m_fonts;
};

} // namespace host
