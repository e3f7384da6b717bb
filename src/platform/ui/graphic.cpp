/*
 * Holds what drawn elements share: finding their canvas, fading, hit testing and signing up with
 * the event system. Being enabled adds the graphic to the EventSystem's list and being disabled
 * removes it; in between, the event system calls raycast on it. A fade is stored as end values and
 * a start time, and its alpha is worked out on each read.
 */
#include "platform/ui/graphic.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_mask_2d.hpp"
#include "platform/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

RectTransform& Graphic::rectTransform() const {
    return RectTransform::of(gameObject());
}

Canvas* Graphic::canvas() const {
    return gameObject().getComponentInParent<Canvas>();
}

// The walk starts at the graphic's own object and goes to the root. One disabled canvas settles it
// as false, and so does finding no canvas.
bool Graphic::isOnEnabledCanvas() const {
    bool any = false;
    for (const GameObject* g = &gameObject(); g != nullptr; g = g->parentObject()) {
        if (const auto* c = g->getComponent<Canvas>()) {
            if (!c->enabled()) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

namespace {
// A fade must be read on the clock it was started on, which is why the choice is kept in
// m_fade.unscaled.
double clockNow(bool unscaled) {
    const Runtime* rt = Runtime::current();
    if (rt == nullptr) {
        return 0.0;
    }
    return unscaled ? rt->time().unscaledTime : rt->time().frameTime;
}
} // namespace

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // Read before m_fade is overwritten, so a new fade started halfway through another goes on
    // from the alpha now shown.
    const float from = crossFadeAlphaValue();
    m_fade.from = from;
    // A non-finite alpha keeps the present value; a negative or non-finite duration becomes 0,
    // which jumps to the target.
    m_fade.to = std::isfinite(alpha) ? Mathf::clamp01(alpha) : from;
    m_fade.unscaled = ignoreTimeScale;
    m_fade.start = clockNow(ignoreTimeScale);
    m_fade.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
}

float Graphic::crossFadeAlphaValue() const {
    // Also keeps the division below from dividing by zero.
    if (m_fade.duration <= 0.0f) {
        return m_fade.to;
    }
    // Evaluated from the clock when read, so a fade needs no per-frame work.
    const auto elapsed = static_cast<float>(clockNow(m_fade.unscaled) - m_fade.start);
    // Fading from 1 to 0 over 2 seconds, after 0.5 seconds the ratio is 0.25 and the alpha 0.75.
    return Mathf::lerp(m_fade.from, m_fade.to, elapsed / m_fade.duration);
}

float Graphic::drawnAlpha() const {
    return m_color.a * crossFadeAlphaValue() * CanvasGroup::effectOn(gameObject()).alpha;
}

bool Graphic::raycast(Vector2 screenPoint, const Camera* camera) const {
    if (!rectTransform().containsScreenPoint(screenPoint, camera)) {
        return false;
    }
    // Starts at the parent, so a mask on the graphic's own object does not clip it. Disabled masks
    // do not clip either.
    for (const GameObject* g = gameObject().parentObject(); g != nullptr; g = g->parentObject()) {
        const auto* mask = g->getComponent<RectMask2D>();
        if (mask == nullptr || !mask->enabled()) {
            continue;
        }
        const auto* rt = g->getComponent<RectTransform>();
        if (rt != nullptr && !rt->containsScreenPoint(screenPoint, camera)) {
            return false;
        }
    }
    return true;
}

void Graphic::awake() {
    // Called for its side effect: the rect transform is added now if the object has none.
    static_cast<void>(rectTransform());
}

void Graphic::onEnable() {
    if (Runtime* rt = Runtime::current()) {
        rt->system<EventSystem>().addGraphic(*this);
    }
}

void Graphic::onDisable() {
    if (Runtime* rt = Runtime::current()) {
        // Only looks the system up, so disabling a graphic never creates an event system just to
        // leave it.
        if (auto* es = rt->findSystem<EventSystem>()) {
            es->removeGraphic(*this);
        }
    }
}

void Graphic::fields(FieldVisitor& visitor) {
    visitor.field("color", m_color);
    visitor.field("raycastTarget", m_raycastTarget);
}

} // namespace engine
