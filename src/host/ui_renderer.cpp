/*
 * Draws enabled canvases as batched, textured triangles in painter's order. init() builds the
 * program and vertex layout and must succeed before draw(), which picks and sorts the canvases,
 * sets the GL state and walks their object trees depth first. Images and texts call use() with
 * their texture and clip, then append to m_vertices; a change of texture or clip makes use() flush
 * what is pending, so the order on screen is kept. Partly filled images get their triangles from
 * fillTriangles(), which works in the image's own rectangle. m_clip and the GL scissor describe
 * the pending batch and have to change together.
 */
#include "host/ui_renderer.hpp"

#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_mask_2d.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace host {

namespace {

// Attribute locations 0, 1 and 2 must match the pointers set in init(). The mapping sends 0 to -1
// and the screen size to 1: on an 800 by 600 screen, (600, 150) becomes (0.5, -0.5).
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    // Screen pixels, y up from the bottom, as the engine's canvases place them.
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

constexpr float kPi = 3.14159265358979f;

/// Where the ray from c at angle a (radians) leaves the rectangle (c inside or on it).
engine::Vector2 exitPoint(engine::Vector2 c, float a, const engine::Rect& r) {
    const float dx = std::cos(a);
    const float dy = std::sin(a);
    float t = INFINITY;
    // Directions within 1e-6 of an axis ignore the sides across it. In floats cos(pi / 2) is about
    // -4e-8, and from a point on the left edge the test would otherwise give distance 0 and
    // collapse the spoke.
    if (dx > 1e-6f) {
        t = std::min(t, (r.xMax() - c.x) / dx);
    } else if (dx < -1e-6f) {
        t = std::min(t, (r.xMin() - c.x) / dx);
    }
    if (dy > 1e-6f) {
        t = std::min(t, (r.yMax() - c.y) / dy);
    } else if (dy < -1e-6f) {
        t = std::min(t, (r.yMin() - c.y) / dy);
    }
    if (!std::isfinite(t) || t < 0.0f) {
        t = 0.0f;
    }
    return {c.x + dx * t, c.y + dy * t};
}

/// A fan from c sweeping from start by sweep radians (negative: clockwise on screen), with the
/// rectangle's corners as extra spokes so every triangle runs along one side.
void radialFan(engine::Vector2 c, float start, float sweep, const engine::Rect& r,
               std::vector<FillPoint>& out) {
    if (std::fabs(sweep) < 1e-6f || r.width <= 0.0f || r.height <= 0.0f) {
        return;
    }
    std::vector<float> angles{start, start + sweep};
    const engine::Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    const float lo = std::min(start, start + sweep);
    const float hi = std::max(start, start + sweep);
    for (const engine::Vector2& k : corners) {
        const float dx = k.x - c.x;
        const float dy = k.y - c.y;
        // A corner that is the fan's own centre has no direction; this happens for Radial90.
        if (dx * dx + dy * dy < 1e-8f) {
            continue;
        }
        const float base = std::atan2(dy, dx);
        // Every turn of the corner's angle inside the sweep.
        for (int turn = -2; turn <= 2; ++turn) {
            const float a = base + static_cast<float>(turn) * 2.0f * kPi;
            // Strict bounds keep a corner exactly on the sweep's start or end from adding a second
            // spoke and an empty triangle.
            if (a > lo && a < hi) {
                angles.push_back(a);
            }
        }
    }
    std::sort(angles.begin(), angles.end());
    const auto local = [&r](engine::Vector2 p) {
        return engine::Vector2{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
    };
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const engine::Vector2 a = exitPoint(c, angles[i], r);
        const engine::Vector2 b = exitPoint(c, angles[i + 1], r);
        out.push_back({c, local(c)});
        out.push_back({a, local(a)});
        out.push_back({b, local(b)});
    }
}

} // namespace

// Returns points in threes, with the position in r's coordinates and local running 0 to 1 across
// r. local is measured against the full rectangle, so a partial fill cuts the picture off instead
// of squeezing it. An empty rectangle or a fill of 0 gives no points.
std::vector<FillPoint> fillTriangles(const engine::Image& image, const engine::Rect& r) {
    std::vector<FillPoint> out;
    const float amount = std::clamp(image.fillAmount(), 0.0f, 1.0f);
    if (amount <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) {
        return out;
    }
    const int origin = image.fillOrigin();
    const float dir = image.fillClockwise() ? -1.0f : 1.0f;
    const auto rectQuad = [&out](float x0, float y0, float x1, float y1, const engine::Rect& full) {
        const auto pt = [&full](float x, float y) {
            return FillPoint{{x, y}, {(x - full.x) / full.width, (y - full.y) / full.height}};
        };
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}}) {
            out.push_back(pt(x, y));
        }
    };
    switch (image.fillMethod()) {
    case engine::FillMethod::Horizontal: {
        // Origin 0 fills from the left edge, 1 from the right.
        const float w = r.width * amount;
        // On a rectangle from x 0 to 200, amount 0.25 with origin 1 gives a strip from 150 to 200,
        // with local x from 0.75 to 1. Origins other than 1 act as 0.
        origin == 1 ? rectQuad(r.xMax() - w, r.yMin(), r.xMax(), r.yMax(), r)
                    : rectQuad(r.xMin(), r.yMin(), r.xMin() + w, r.yMax(), r);
        break;
    }
    case engine::FillMethod::Vertical: {
        // Origin 0 fills from the bottom, 1 from the top.
        const float h = r.height * amount;
        origin == 1 ? rectQuad(r.xMin(), r.yMax() - h, r.xMax(), r.yMax(), r)
                    : rectQuad(r.xMin(), r.yMin(), r.xMax(), r.yMin() + h, r);
        break;
    }
    case engine::FillMethod::Radial90: {
        // Origins: bottom left, top left, top right, bottom right; the quarter turn lies inside.
        const engine::Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        const float first[4] = {0.0f, -0.5f * kPi, kPi, 0.5f * kPi};
        const int o = std::clamp(origin, 0, 3);
        const float span = 0.5f * kPi;
        // Clockwise starts at the far edge of the same quarter. For origin 0 on a 100 by 50
        // rectangle at amount 0.5 it sweeps from 90 to 45 degrees and gives the triangle (0, 0),
        // (50, 50), (0, 50).
        const float start = dir < 0.0f ? first[o] + span : first[o];
        radialFan(corners[o], start, dir * span * amount, r, out);
        break;
    }
    case engine::FillMethod::Radial180: {
        // Origins: bottom, left, top, right edge centres; the half turn lies inside.
        const engine::Vector2 c = r.center();
        const engine::Vector2 edges[4] = {{c.x, r.yMin()}, {r.xMin(), c.y}, {c.x, r.yMax()}, {r.xMax(), c.y}};
        const float first[4] = {0.0f, -0.5f * kPi, kPi, 0.5f * kPi};
        const int o = std::clamp(origin, 0, 3);
        const float start = dir < 0.0f ? first[o] + kPi : first[o];
        radialFan(edges[o], start, dir * kPi * amount, r, out);
        break;
    }
    case engine::FillMethod::Radial360: {
        // Origins: bottom, right, top, left; the turn starts pointing there from the centre.
        const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
        // Origin 2, clockwise, at amount 0.25 sweeps from 90 to 0 degrees, the upper right
        // quarter; the corner inside the sweep splits it into two triangles.
        radialFan(r.center(), starts[std::clamp(origin, 0, 3)], dir * 2.0f * kPi * amount, r, out);
        break;
    }
    }
    return out;
}

// Needs a current GL context. On failure error carries the build message and the buffers are not
// created.
bool UiRenderer::init(std::string& error) {
    if (!m_program.build(kVertexShader, kFragmentShader, error)) {
        error = "the interface shader did not build: " + error;
        return false;
    }
    // m_uProjection holds the location of uScreen, the screen size in pixels, not a matrix.
    m_uProjection = m_program.uniform("uScreen");
    m_uTex = m_program.uniform("uTex");
    m_buffers.create();
    glBindVertexArray(m_buffers.vao);
    // glVertexAttribPointer records the buffer bound at that moment in the bound vertex array, so
    // both have to be bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers.vbo);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, r)));
    glBindVertexArray(0);
    return true;
}

// Candidates must not be null. width and height are the viewport's pixel size, in the same units
// as the corners of the images. It expects m_vertices to be empty, which the closing flush() of
// the previous call ensures.
void UiRenderer::draw(int width, int height, const std::vector<engine::Canvas*>& candidates, GpuCache& cache,
                      DrawStats& stats) {
    const auto start = std::chrono::steady_clock::now();
    m_width = width;
    m_height = height;
    std::vector<engine::Canvas*> canvases;
    for (engine::Canvas* c : candidates) {
        // Other nested canvases are left out because drawTree() reaches them through their parent;
        // listing them here would draw them twice.
        if (c->enabled() && (c->isRootCanvas() || c->overrideSorting())) {
            canvases.push_back(c);
        }
    }
    // Creation order breaks ties, so the later-made of two canvases draws over the other.
    std::stable_sort(canvases.begin(), canvases.end(), [](const engine::Canvas* a, const engine::Canvas* b) {
        return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    });
    if (canvases.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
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
    m_clip = {0, 0, width, height};
    glScissor(0, 0, width, height);
    for (engine::Canvas* c : canvases) {
        drawCanvas(*c, cache, stats);
    }
    flush(stats);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    stats.submitMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void UiRenderer::drawCanvas(engine::Canvas& canvas, GpuCache& cache, DrawStats& stats) {
    // Starts from the whole screen, so a nested canvas that sorts itself is not cut by the masks
    // of its ancestors.
    drawTree(canvas.gameObject(), canvas, Clip{0, 0, m_width, m_height}, cache, stats);
}

void UiRenderer::drawTree(engine::GameObject& go, const engine::Canvas& root, Clip clip, GpuCache& cache,
                          DrawStats& stats) {
    if (!go.activeInHierarchy() || go.isDestroying()) {
        return;
    }
    // The comparison with root lets the canvas being drawn pass; without it a nested canvas that
    // sorts itself would end its own drawing here.
    if (auto* nested = go.getComponent<engine::Canvas>(); nested != nullptr && nested != &root) {
        // A nested canvas that sorts itself is drawn in its own turn; a disabled one hides its tree.
        if (!nested->enabled() || nested->overrideSorting()) {
            return;
        }
    }
    // One look at each component by type name (Image, Text, Canvas and RectMask2D are final).
    const engine::RectMask2D* mask = nullptr;
    for (const auto& c : go.components()) {
        const std::string_view type = c->typeName();
        if (type == engine::Image::kTypeName) {
            if (const auto* image = static_cast<const engine::Image*>(c.get()); image->enabled()) {
                drawImage(*image, clip, cache, stats);
            }
        } else if (type == engine::Text::kTypeName) {
            if (const auto* text = static_cast<const engine::Text*>(c.get()); text->enabled()) {
                drawText(*text, root, clip, stats);
            }
        } else if (type == engine::RectMask2D::kTypeName) {
            // Kept until after the loop, so the mask object's own image and text are drawn with
            // the clip it was given, wherever the mask stands in the list.
            mask = static_cast<const engine::RectMask2D*>(c.get());
        }
    }
    if (mask != nullptr && mask->enabled()) {
        const engine::Rect r = engine::RectTransform::of(go).screenRect();
        // Both edges round the same way, halves up, so masks that meet at x 10.5 both use 11 and
        // leave no gap. clip is a copy, so siblings keep the wider one.
        clip.x0 = std::max(clip.x0, static_cast<int>(std::floor(r.xMin() + 0.5f)));
        clip.y0 = std::max(clip.y0, static_cast<int>(std::floor(r.yMin() + 0.5f)));
        clip.x1 = std::min(clip.x1, static_cast<int>(std::floor(r.xMax() + 0.5f)));
        clip.y1 = std::min(clip.y1, static_cast<int>(std::floor(r.yMax() + 0.5f)));
    }
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) {
        return;
    }
    for (int i = 0, n = go.childCount(); i < n; ++i) {
        if (engine::GameObject* child = go.child(i)) {
            drawTree(*child, root, clip, cache, stats);
        }
    }
}

// Has to run before vertices are appended, since pending ones belong to the old texture and clip.
// Equal values keep the batch open, so neighbouring images from one texture can share a draw call.
void UiRenderer::use(GLuint texture, const Clip& clip, DrawStats& stats) {
    if (texture != m_texture || !(clip == m_clip)) {
        flush(stats);
        m_texture = texture;
        if (!(clip == m_clip)) {
            m_clip = clip;
            glScissor(clip.x0, clip.y0, std::max(clip.x1 - clip.x0, 0), std::max(clip.y1 - clip.y0, 0));
        }
    }
}

// Relies on the program, vertex array and array buffer bound by the caller. An empty list returns
// without counting a draw call, as when use() changes state twice with nothing added between.
void UiRenderer::flush(DrawStats& stats) {
    if (m_vertices.empty()) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex2D)),
                 m_vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(m_vertices.size() / 3);
    m_vertices.clear();
}

// Corners go round the outline; 0, 1, 2 and 0, 2, 3 share the diagonal. Culling is off, so
// mirrored rectangles still show.
void UiRenderer::quad(const engine::Vector2 (&p)[4], const engine::Vector2 (&uv)[4], const engine::Color& c) {
    for (int i : {0, 1, 2, 0, 2, 3}) {
        m_vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
    }
}

void UiRenderer::drawImage(const engine::Image& image, const Clip& clip, GpuCache& cache, DrawStats& stats) {
    engine::Color color = image.color();
    color.a = image.drawnAlpha();
    if (color.a <= 0.0f) {
        return;
    }
    GLuint texture = cache.white();
    // Texture rows are uploaded top first, so GL's t runs down the image: t = 1 - v.
    float u0 = 0.0f, u1 = 1.0f, t0 = 1.0f, t1 = 0.0f;
    const std::shared_ptr<engine::Sprite>& sprite = image.overrideSprite();
    if (sprite && sprite->texture()) {
        if (GlTexture* t = cache.texture(sprite->texture())) {
            texture = t->id;
            const engine::Vector4 sr = sprite->rect();
            const auto tw = static_cast<float>(t->width);
            const auto th = static_cast<float>(t->height);
            // A sprite at (16, 16) of size 32 by 32 in a 128 by 64 texture gives u from 0.125 to
            // 0.375, and t from 0.75 at the bottom to 0.25 at the top.
            u0 = sr.x / tw;
            u1 = (sr.x + sr.z) / tw;
            t0 = 1.0f - sr.y / th;
            t1 = 1.0f - (sr.y + sr.w) / th;
        }
    }
    use(texture, clip, stats);
    engine::Vector3 corners[4];
    image.rectTransform().getWorldCorners(corners);
    // Corners: bottom left, top left, top right, bottom right.
    engine::Vector2 p[4] = {{corners[0].x, corners[0].y},
                            {corners[1].x, corners[1].y},
                            {corners[2].x, corners[2].y},
                            {corners[3].x, corners[3].y}};
    if (image.preserveAspect() && sprite && sprite->rect().w > 0.0f && sprite->rect().z > 0.0f) {
        // Shrinks the rectangle about its centre to the sprite's aspect.
        const engine::Vector2 c{(p[0].x + p[2].x) * 0.5f, (p[0].y + p[2].y) * 0.5f};
        const float w = std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
        const float h = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
        const float aspect = sprite->rect().z / sprite->rect().w;
        // A 200 by 100 rectangle with a square sprite has w / h = 2 against an aspect of 1, so sx
        // = 100 / 200 = 0.5 and sy = 1.
        const float sx = w / h > aspect ? (h * aspect) / w : 1.0f;
        const float sy = w / h > aspect ? 1.0f : (w / aspect) / h;
        for (auto& q : p) {
            q = {c.x + (q.x - c.x) * sx, c.y + (q.y - c.y) * sy};
        }
    }
    const auto uvAt = [&](engine::Vector2 local) {
        return engine::Vector2{u0 + (u1 - u0) * local.x, t0 + (t1 - t0) * local.y};
    };
    if (image.type() == engine::ImageType::Filled) {
        // The fill is laid out in the image's own unrotated rectangle, then mapped onto its corners.
        const engine::Rect own{0.0f, 0.0f, std::hypot(p[3].x - p[0].x, p[3].y - p[0].y),
                               std::hypot(p[1].x - p[0].x, p[1].y - p[0].y)};
        // use() ran above, so these points can join the batch directly; they come in threes, as
        // GL_TRIANGLES needs. local x runs along the bottom edge and local y up the left edge,
        // which carries the rotation over.
        for (const FillPoint& f : fillTriangles(image, own)) {
            const engine::Vector2 l = f.local;
            const engine::Vector2 pos{p[0].x + (p[3].x - p[0].x) * l.x + (p[1].x - p[0].x) * l.y,
                                      p[0].y + (p[3].y - p[0].y) * l.x + (p[1].y - p[0].y) * l.y};
            const engine::Vector2 uv = uvAt(l);
            m_vertices.push_back({pos.x, pos.y, uv.x, uv.y, color.r, color.g, color.b, color.a});
        }
        return;
    }
    const engine::Vector2 uv[4] = {uvAt({0, 0}), uvAt({0, 1}), uvAt({1, 1}), uvAt({1, 0})};
    quad(p, uv, color);
}

void UiRenderer::drawText(const engine::Text& text, const engine::Canvas& root, const Clip& clip,
                          DrawStats& stats) {
    (void)root;
    engine::Color color = text.color();
    color.a = text.drawnAlpha();
    if (text.text().empty() || text.fontSize() <= 0 || color.a <= 0.0f) {
        return;
    }
    const engine::Rect rect = text.rectTransform().screenRect();
    const float scale = std::fabs(text.transform().lossyScale().y);
    // A font size of 24 at scale 1.5 asks for a 36 pixel atlas; the sign is dropped for mirrored
    // text, and a scale of 0 counts as 1.
    const float pixelSize = static_cast<float>(text.fontSize()) * (scale > 0.0f ? scale : 1.0f);
    const bool bold =
        text.fontStyle() == engine::FontStyle::Bold || text.fontStyle() == engine::FontStyle::BoldAndItalic;
    const FontAtlas* atlas = m_fonts.atlas(bold, pixelSize);
    if (atlas == nullptr || rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    // Text stays inside its rectangle.
    Clip inner{std::max(clip.x0, static_cast<int>(std::floor(rect.xMin()))),
               std::max(clip.y0, static_cast<int>(std::floor(rect.yMin()))),
               std::min(clip.x1, static_cast<int>(std::ceil(rect.xMax()))),
               std::min(clip.y1, static_cast<int>(std::ceil(rect.yMax())))};
    if (inner.x1 <= inner.x0 || inner.y1 <= inner.y0) {
        return;
    }
    use(atlas->texture(), inner, stats);

    // Lines broken at newlines and, where a word would cross the right edge, before that word.
    const std::u32string chars = decodeUtf8(text.text());
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    const auto advance = [atlas](char32_t c) { return atlas->glyph(c).advance; };
    std::size_t lineStart = 0;
    float width = 0.0f;
    std::size_t lastBreak = std::u32string::npos;
    float widthAtBreak = 0.0f;
    // With advances of 10 and a width of 45, "ab cd ef" reaches 50 at d. The line ends at the
    // space with width 20, c is measured again on the new line, and d makes that 20. The same
    // happens at f, giving three lines.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U'\n') {
            lines.push_back({lineStart, i, width});
            lineStart = i + 1;
            width = 0.0f;
            lastBreak = std::u32string::npos;
            continue;
        }
        if (c == U' ') {
            lastBreak = i;
            widthAtBreak = width;
        }
        const float w = advance(c);
        // i > lineStart gives a wrapped line at least one character, even one wider than the
        // rectangle. A space does not start a wrap; it may hang past the edge.
        if (width + w > rect.width && i > lineStart && c != U' ') {
            if (lastBreak != std::u32string::npos && lastBreak > lineStart) {
                lines.push_back({lineStart, lastBreak, widthAtBreak});
                lineStart = lastBreak + 1;
                width = 0.0f;
                for (std::size_t k = lineStart; k < i; ++k) {
                    width += advance(chars[k]);
                }
            } else {
                lines.push_back({lineStart, i, width});
                lineStart = i;
                width = 0.0f;
            }
            lastBreak = std::u32string::npos;
        }
        width += w;
    }
    // The rest becomes the last line; text ending in a newline gets an empty one, which still
    // counts in the block's height.
    lines.push_back({lineStart, chars.size(), width});

    const float lineHeight = atlas->lineHeight();
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    const auto anchor = static_cast<int>(text.alignment());
    // Alignment values run row by row: 5 gives column 2 and row 1, right and middle.
    const int column = anchor % 3; // left, centre, right
    const int row = anchor / 3;    // upper, middle, lower
    float top = rect.yMax();
    if (row == 1) {
        top = rect.center().y + blockHeight * 0.5f;
    } else if (row == 2) {
        top = rect.yMin() + blockHeight;
    }
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // With top 100, ascent 12 and line height 16, the first baselines are 88 and 72.
        const float baseline = top - atlas->ascent() - lineHeight * static_cast<float>(li);
        float x = rect.xMin();
        if (column == 1) {
            x = rect.center().x - line.width * 0.5f;
        } else if (column == 2) {
            x = rect.xMax() - line.width;
        }
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = atlas->glyph(chars[i]);
            // Glyphs with an empty box add no vertices but still move the pen.
            if (g.x1 > g.x0) {
                // stb_truetype's y runs down from the baseline; the screen's runs up.
                const engine::Vector2 p[4] = {{x + g.x0, baseline - g.y1},
                                              {x + g.x0, baseline - g.y0},
                                              {x + g.x1, baseline - g.y0},
                                              {x + g.x1, baseline - g.y1}};
                const engine::Vector2 uv[4] = {{g.s0, g.t1}, {g.s0, g.t0}, {g.s1, g.t0}, {g.s1, g.t1}};
                quad(p, uv, color);
            }
            x += g.advance;
        }
    }
}

} // namespace host
