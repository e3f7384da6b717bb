/*
 * Fits a root canvas to the screen and works out where a canvas stands among those above it. The
 * parent links are walked on each query rather than cached, so a move in the tree needs no update
 * here. Loading a scale, setting one and waking all lead to applyScreen, which remembers the size
 * and scale it last applied. Enabling and disabling add the canvas to the EventSystem and take it
 * out.
 */
#include "platform/ui/canvas.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"

#include <array>
#include <cmath>

namespace engine {

void Canvas::setScaleFactor(float factor) {
    // Negating the comparison refuses NaN as well as 0 and negatives; applyScreen divides by this
    // factor.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        Log::warning("Canvas scale factor must be a positive number");
        return;
    }
    m_scaleFactor = factor;
    applyScreen();
}

Canvas* Canvas::parentCanvas() const {
    for (const GameObject* g = gameObject().parentObject(); g != nullptr; g = g->parentObject()) {
        if (auto* c = g->getComponent<Canvas>()) {
            return c;
        }
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    return parentCanvas() == nullptr;
}

Canvas& Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = c->parentCanvas()) {
        c = p;
    }
    return *c;
}

int Canvas::effectiveSortingOrder() const {
    const Canvas* c = this;
    // Climbs to the first canvas that overrides, or to the top: order 7 below a root of order 3
    // yields 3, or 7 if it overrides.
    while (!c->m_overrideSorting) {
        const Canvas* p = c->parentCanvas();
        if (p == nullptr) {
            break;
        }
        c = p;
    }
    return c->m_sortingOrder;
}

Rect Canvas::pixelRect() const {
    if (isRootCanvas()) {
        return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    if (const auto* rt = gameObject().getComponent<RectTransform>()) {
        return rt->screenRect();
    }
    return {};
}

void Canvas::applyScreen() {
    // The flag turns away a call that comes back in while the writes below are under way.
    if (m_applying || !isRootCanvas()) {
        return;
    }
    const int w = Screen::width();
    const int h = Screen::height();
    if (w == m_appliedWidth && h == m_appliedHeight && m_scaleFactor == m_appliedScale) {
        return;
    }
    m_applying = true;
    m_appliedWidth = w;
    m_appliedHeight = h;
    m_appliedScale = m_scaleFactor;
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    Transform& t = transform();
    // World x, y inside the canvas are screen pixels: its centre is the screen's centre.
    t.setPosition({fw * 0.5f, fh * 0.5f, 0.0f});
    t.setRotation(Quaternion::identity());
    t.setLocalScale({m_scaleFactor, m_scaleFactor, 1.0f});
    RectTransform& rt = RectTransform::of(gameObject());
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0.5f, 0.5f});
    // A 1920 × 1080 screen at factor 2 gives 960 × 540 units, which the local scale of 2 brings
    // back to full screen pixels.
    rt.setSizeDelta({fw / m_scaleFactor, fh / m_scaleFactor});
    m_applying = false;
}

void Canvas::awake() {
    RectTransform::of(gameObject());
    applyScreen();
}

void Canvas::onEnable() {
    if (Runtime* rt = Runtime::current()) {
        rt->system<EventSystem>().addCanvas(*this);
    }
}

void Canvas::onDisable() {
    if (Runtime* rt = Runtime::current()) {
        if (auto* es = rt->findSystem<EventSystem>()) {
            es->removeCanvas(*this);
        }
    }
}

void Canvas::fields(FieldVisitor& visitor) {
    static constexpr std::array<std::string_view, 1> kModes{"ScreenSpaceOverlay"};
    visitor.enumeration("renderMode", m_renderMode, kModes);
    visitor.field("sortingOrder", m_sortingOrder);
    visitor.field("overrideSorting", m_overrideSorting);
    // The visitor works on a copy, so that a changed value passes the check in setScaleFactor and
    // is fitted to the screen.
    float scale = m_scaleFactor;
    visitor.field("scaleFactor", scale);
    if (scale != m_scaleFactor) {
        setScaleFactor(scale);
    }
}

} // namespace engine
