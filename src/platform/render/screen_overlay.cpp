/*
 * Gathers rectangles for one frame and hands them back ready to paint. Both ways of drawing end in
 * drawTexture, which stamps the list with the current frame number through beginAdd, and the
 * readers compare that stamp with the clock before returning anything. Sorting happens on a copy
 * at read time, so adding stays a plain append.
 */
#include "platform/render/screen_overlay.hpp"

#include "platform/render/texture.hpp"
#include "platform/runtime.hpp"
#include "platform/screen.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

ScreenOverlay& ScreenOverlay::instance() {
    static ScreenOverlay overlay;
    return overlay;
}

void ScreenOverlay::beginAdd() {
    const std::uint64_t frame = Time::frameCount();
    // Tests for a different frame, not a later one, so a counter that restarted lower also empties
    // the list.
    if (frame != m_frame) {
        m_items.clear();
        m_frame = frame;
    }
}

void ScreenOverlay::drawTexture(const Rect& rect, std::shared_ptr<Texture2D> texture, Color color,
                                float depth, float rotation, Vector2 pivot) {
    beginAdd();
    m_items.push_back({std::move(texture), rect, color, depth, rotation, pivot});
}

void ScreenOverlay::drawImageAt(Vector2 viewportPoint, Vector2 size, std::shared_ptr<Texture2D> texture,
                                Color color, float depth) {
    // On an 800 x 600 screen (0.5, 0.5) gives the centre (400, 300), and a 100 x 50 image then
    // starts at (350, 275).
    const Vector2 centre{viewportPoint.x * static_cast<float>(Screen::width()),
                         viewportPoint.y * static_cast<float>(Screen::height())};
    drawTexture({centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y}, std::move(texture), color,
                depth, 0, centre);
}

const std::vector<OverlayQuad>& ScreenOverlay::items() const {
    static const std::vector<OverlayQuad> none;
    // Old items may still sit in m_items until the next add; the static empty list gives the
    // returned reference something lasting to point at.
    return m_frame == Time::frameCount() ? m_items : none;
}

std::vector<OverlayQuad> ScreenOverlay::drawOrder() const {
    std::vector<OverlayQuad> out = items();
    // The sort must be stable: depths 1, 5, 1 come out as 5, then the two 1s as added.
    std::stable_sort(out.begin(), out.end(),
                     [](const OverlayQuad& a, const OverlayQuad& b) { return a.depth > b.depth; });
    return out;
}

void ScreenOverlay::clear() {
    m_items.clear();
}

std::array<Vector2, 4> ScreenOverlay::corners(const OverlayQuad& q) {
    const Rect& r = q.rect;
    std::array<Vector2, 4> p = {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMin(), r.yMax()},
                                Vector2{r.xMax(), r.yMax()}, Vector2{r.xMax(), r.yMin()}};
    if (q.rotation != 0) {
        const float a = q.rotation * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(a), s = std::sin(a);
        for (Vector2& v : p) {
            const Vector2 d{v.x - q.pivot.x, v.y - q.pivot.y};
            // At 90 degrees an offset of (1, 0) from the pivot becomes (0, 1).
            v = {q.pivot.x + c * d.x - s * d.y, q.pivot.y + s * d.x + c * d.y};
        }
    }
    return p;
}

} // namespace engine
