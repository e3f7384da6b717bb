// The screen overlay's drawing, with the interface renderer's program and batching.

#include "host/ui_renderer.hpp"

#include "platform/render/screen_overlay.hpp"

namespace host {

// Shares the program, buffers and pending vertex list with draw(), so init() must have succeeded
// and the two calls must not overlap. With no quads it leaves GL untouched.
void UiRenderer::drawOverlay(int width, int height, GpuCache& cache, DrawStats& stats) {
    const std::vector<engine::OverlayQuad> quads = engine::ScreenOverlay::instance().drawOrder();
    if (quads.empty()) {
        return;
    }
    m_width = width;
    m_height = height;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    m_program.use();
    glUniform2f(m_uProjection, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(m_uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers.vbo);
    m_texture = 0;
    const Clip whole{0, 0, width, height};
    // use() touches the scissor only when the clip differs from m_clip, so both are set to the
    // whole screen here.
    m_clip = whole;
    glScissor(0, 0, width, height);
    for (const engine::OverlayQuad& q : quads) {
        if (q.color.a <= 0.0f) {
            continue;
        }
        // A quad with no texture, or one the cache cannot supply, is drawn from cache.white()
        // tinted by its colour.
        GLuint texture = cache.white();
        if (q.texture) {
            if (GlTexture* t = cache.texture(q.texture)) {
                texture = t->id;
            }
        }
        use(texture, whole, stats);
        const std::array<engine::Vector2, 4> c = engine::ScreenOverlay::corners(q);
        const engine::Vector2 p[4] = {c[0], c[1], c[2], c[3]};
        // Texture rows are uploaded top first, so GL's t runs down the image.
        const engine::Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        quad(p, uv, q.color);
    }
    // Quads still waiting are drawn here, while the vertex array, program and scissor are in
    // place; without it the last batch would be missing.
    flush(stats);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

} // namespace host
