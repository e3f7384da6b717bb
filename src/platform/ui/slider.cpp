/*
 * Keeps a number within a range and shows it through the anchors of a fill bar and a handle. A
 * pointer position becomes a fraction of the track and then a value; set() clamps it, stores it,
 * redraws and notifies last, so listeners find the visuals up to date. updateVisuals() turns the
 * value back into anchors. fields() stores the value without notifying.
 */
#include "platform/ui/slider.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "platform/ui/rect_transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {
bool reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
bool vertical(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
}
} // namespace

float Slider::clampValue(float v) const {
    // A minimum above the maximum is accepted: the limits are sorted for clamping only, while
    // normalizedValue() uses them in their given order.
    const float lo = std::min(m_minValue, m_maxValue);
    const float hi = std::max(m_minValue, m_maxValue);
    v = Mathf::clamp(v, lo, hi);
    return m_wholeNumbers ? Mathf::round(v) : v;
}

void Slider::set(float v, bool notify) {
    if (!std::isfinite(v)) {
        return;
    }
    const float next = clampValue(v);
    // Compared after clamping and rounding, so dragging past an end or within one whole step
    // raises no event: with whole numbers, 3.2 on a value of 3 changes nothing.
    if (next == m_value) {
        return;
    }
    m_value = next;
    updateVisuals();
    if (notify) {
        m_onValueChanged.invoke(m_value);
    }
}

void Slider::setMinValue(float v) {
    if (!std::isfinite(v)) {
        return;
    }
    m_minValue = m_wholeNumbers ? Mathf::round(v) : v;
    set(m_value, true);
    // set() returns early when the value still fits, yet its fraction may have changed: 5 moves
    // from 0.5 to 0.25 when the maximum goes from 10 to 20.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    if (!std::isfinite(v)) {
        return;
    }
    m_maxValue = m_wholeNumbers ? Mathf::round(v) : v;
    set(m_value, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool v) {
    m_wholeNumbers = v;
    set(m_value, true);
    updateVisuals();
}

float Slider::normalizedValue() const {
    // A range without length has no meaningful fraction, so the slider shows as empty.
    if (Mathf::approximately(m_minValue, m_maxValue)) {
        return 0.0f;
    }
    return Mathf::inverseLerp(m_minValue, m_maxValue, m_value);
}

void Slider::setNormalizedValue(float v) {
    setValue(Mathf::lerp(m_minValue, m_maxValue, v));
}

void Slider::setDirection(SliderDirection d) {
    m_direction = d;
    updateVisuals();
}

void Slider::setFillRect(RectTransform* rect) {
    m_fillRect = Ref<RectTransform>(rect);
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* rect) {
    m_handleRect = Ref<RectTransform>(rect);
    updateVisuals();
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const int axis = vertical(m_direction) ? 1 : 0;
    // Works on a copy and replaces one coordinate, so the anchors across the slider's direction
    // stay as they were.
    const auto put = [axis](Vector2 v, float x) {
        (axis == 0 ? v.x : v.y) = x;
        return v;
    };
    if (RectTransform* fill = m_fillRect.get()) {
        Vector2 lo = put(fill->anchorMin(), 0.0f);
        Vector2 hi = put(fill->anchorMax(), 1.0f);
        // At a fraction of 0.25 the bar spans 0 to 0.25, or 0.75 to 1 when reversed.
        if (reversed(m_direction)) {
            lo = put(lo, 1.0f - n);
        } else {
            hi = put(hi, n);
        }
        fill->setAnchors(lo, hi);
    }
    if (RectTransform* handle = m_handleRect.get()) {
        // Both anchors share one point along the axis, so the handle's length there comes from its
        // size delta alone.
        const float at = reversed(m_direction) ? 1.0f - n : n;
        handle->setAnchors(put(handle->anchorMin(), at), put(handle->anchorMax(), at));
    }
}

void Slider::followPointer(const PointerEventData& eventData) {
    // The track is the knob's parent, else the bar's parent, else the slider itself.
    const RectTransform* track = nullptr;
    for (const RectTransform* r : {m_handleRect.get(), m_fillRect.get()}) {
        if (track == nullptr && r != nullptr) {
            track = r->parentRectTransform();
        }
    }
    if (track == nullptr) {
        track = &RectTransform::of(gameObject());
    }
    Vector2 local;
    if (!RectTransform::screenPointToLocalPointInRectangle(*track, eventData.position,
                                                           eventData.pressEventCamera, local)) {
        return;
    }
    const Rect r = track->rect();
    const float length = vertical(m_direction) ? r.height : r.width;
    if (length <= 0.0f) {
        return;
    }
    // local and r are both relative to the track's pivot. On a track 200 wide with a centred
    // pivot, r.x is -100, so a local x of 50 gives 150 / 200 = 0.75, which becomes 0.25 when
    // reversed.
    float n = vertical(m_direction) ? (local.y - r.y) / length : (local.x - r.x) / length;
    n = Mathf::clamp01(n);
    setNormalizedValue(reversed(m_direction) ? 1.0f - n : n);
}

void Slider::onPointerDown(const PointerEventData& eventData) {
    // The base call keeps the pressed state; the value then jumps to the pointer at once, without
    // waiting for a drag.
    Selectable::onPointerDown(eventData);
    if (eventData.button == PointerButton::Left && isActiveAndEnabled() && isInteractable()) {
        followPointer(eventData);
    }
}

void Slider::onDrag(const PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left && isActiveAndEnabled() && isInteractable()) {
        followPointer(eventData);
    }
}

void Slider::onInitializePotentialDrag(PointerEventData& eventData) {
    // A slider follows the finger from the first pixel.
    eventData.useDragThreshold = false;
}

void Slider::fields(FieldVisitor& visitor) {
    static constexpr std::array<std::string_view, 4> kDirections{"LeftToRight", "RightToLeft", "BottomToTop",
                                                                 "TopToBottom"};
    Selectable::fields(visitor);
    visitor.enumeration("direction", m_direction, kDirections);
    visitor.field("minValue", m_minValue);
    visitor.field("maxValue", m_maxValue);
    visitor.field("wholeNumbers", m_wholeNumbers);
    // Visited after the limits and the whole-number flag, because clampValue() depends on them.
    float v = m_value;
    visitor.field("value", v);
    m_value = clampValue(v);
    updateVisuals();
}

} // namespace engine
