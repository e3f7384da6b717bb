/*
 * Scrolls a content rectangle inside a view by drag, glide, spring or normalized position. Both
 * rectangles are compared in the view's local units, and offsetFor() gives the correction that
 * brings the content back in range. onBeginDrag() records a start, onDrag() places the content
 * relative to it, and lateUpdate() measures speed during the drag and spends it afterwards. Those
 * moves go through moveContentTo(), which respects the enabled axes and raises the change event;
 * the normalized setters write the position and raise the event themselves.
 */
#include "platform/ui/scroll_rect.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "platform/ui/rect_transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Returns a reference, so the per-axis loops can write through it. Axis 0 is x, any other value is
// y.
float& at(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float at(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

/// How far content pulled overStretch past the edge of a view of viewSize shows: less and less the
/// further it is pulled, never more than the view.
float rubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    // For a view of 100, a pull of 100 shows as (1 - 1 / 1.55) * 100, about 35, and a pull of 200
    // as about 52. The sign is put back last, because the curve works on the absolute pull.
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::sign(overStretch);
}

} // namespace

void ScrollRect::setContent(RectTransform* content) {
    m_content = Ref<RectTransform>(content);
    m_velocity = {};
    if (content != nullptr) {
        // Starts the speed measurement from the new content's position; otherwise the gap to the
        // old content's position could be taken for movement.
        m_previousPosition = content->anchoredPosition();
    }
}

void ScrollRect::setViewport(RectTransform* viewport) {
    m_viewport = Ref<RectTransform>(viewport);
}

const RectTransform& ScrollRect::viewRectTransform() const {
    if (const RectTransform* v = m_viewport.get()) {
        return *v;
    }
    // of() adds a rect transform when the object has none, so this const lookup can change the
    // object.
    return RectTransform::of(gameObject());
}

Rect ScrollRect::viewRect() const {
    return viewRectTransform().rect();
}

ScrollRect::Bounds ScrollRect::viewBounds() const {
    const Rect r = viewRect();
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::contentBounds() const {
    const RectTransform* content = m_content.get();
    if (content == nullptr) {
        return {};
    }
    Vector3 corners[4];
    content->getWorldCorners(corners);
    const Transform& view = viewRectTransform().transform();
    Bounds b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const Vector3& c : corners) {
        // Going through world space takes in any scale or rotation between content and view. The
        // result is the box around the four corners in view units.
        const Vector3 p = view.inverseTransformPoint(c);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

Vector2 ScrollRect::offsetFor(Vector2 delta) const {
    Vector2 offset{};
    if (m_movementType == MovementType::Unrestricted || !m_content) {
        return offset;
    }
    const Bounds view = viewBounds();
    Bounds c = contentBounds();
    c.min += delta;
    c.max += delta;
    const Vector2 pivot = m_content->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? m_horizontal : m_vertical)) {
            continue;
        }
        // Content smaller than the view counts as view-sized around its pivot, so it rests where
        // its pivot puts it instead of at an edge.
        const float size = at(c.max, axis) - at(c.min, axis);
        const float viewSize = at(view.max, axis) - at(view.min, axis);
        float lo = at(c.min, axis);
        float hi = at(c.max, axis);
        // With a view of 100, content of 40 and pivot 1, lo drops by 60 and hi stays, so the
        // content is held against the view's right or top edge. With pivot 0 it is held against
        // the left or bottom one.
        if (size < viewSize) {
            const float excess = viewSize - size;
            lo -= excess * at(pivot, axis);
            hi += excess * (1.0f - at(pivot, axis));
        }
        // For a view from -50 to 50 and content from -150 to 50, a delta of -30 puts hi at 20 and
        // the offset is 30. The content is at least view-sized by now, so a gap can open on one
        // side only and one correction is enough.
        if (lo > at(view.min, axis)) {
            at(offset, axis) = at(view.min, axis) - lo;
        } else if (hi < at(view.max, axis)) {
            at(offset, axis) = at(view.max, axis) - hi;
        }
    }
    return offset;
}

void ScrollRect::moveContentTo(Vector2 p) {
    RectTransform* content = m_content.get();
    if (content == nullptr) {
        return;
    }
    const Vector2 now = content->anchoredPosition();
    if (!m_horizontal) {
        p.x = now.x;
    }
    if (!m_vertical) {
        p.y = now.y;
    }
    // A move that changes nothing raises no event, including one along a disabled axis only.
    if (p == now) {
        return;
    }
    content->setAnchoredPosition(p);
    m_onValueChanged.invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
    Vector2 out{};
    if (!m_content) {
        return out;
    }
    const Bounds view = viewBounds();
    const Bounds c = contentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = (at(c.max, axis) - at(c.min, axis)) - (at(view.max, axis) - at(view.min, axis));
        if (hidden <= 0.0f) {
            at(out, axis) = at(view.min, axis) > at(c.min, axis) ? 1.0f : 0.0f;
        } else {
            // For a view from -50 to 50 and content from -150 to 150, hidden is 200 and the result
            // is (-50 + 150) / 200 = 0.5. Content stretched past an edge gives values below 0 or
            // above 1.
            at(out, axis) = (at(view.min, axis) - at(c.min, axis)) / hidden;
        }
    }
    return out;
}

void ScrollRect::setNormalized(int axis, float value) {
    RectTransform* content = m_content.get();
    if (content == nullptr || !std::isfinite(value)) {
        return;
    }
    const Bounds view = viewBounds();
    const Bounds c = contentBounds();
    const float hidden = (at(c.max, axis) - at(c.min, axis)) - (at(view.max, axis) - at(view.min, axis));
    // The inverse of normalizedPosition(): with the same view and content, a value of 1 wants the
    // left edge at -50 - 200 = -250, a move of -100. The value is not clamped to 0..1.
    const float wantedMin = at(view.min, axis) - value * hidden;
    const float move = wantedMin - at(c.min, axis);
    // Ignoring differences of up to 0.01 unit keeps small rounding errors from causing a move and
    // an event.
    if (std::fabs(move) > 0.01f) {
        Vector2 p = content->anchoredPosition();
        at(p, axis) += move;
        // Written directly instead of through moveContentTo(), so an axis disabled for dragging
        // can still be set from code.
        content->setAnchoredPosition(p);
        at(m_velocity, axis) = 0.0f;
        m_onValueChanged.invoke(normalizedPosition());
    }
}

void ScrollRect::setNormalizedPosition(Vector2 v) {
    // Each axis may raise its own event; the one for x still carries the old y.
    setNormalized(0, v.x);
    setNormalized(1, v.y);
}

void ScrollRect::setHorizontalNormalizedPosition(float v) {
    setNormalized(0, v);
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    setNormalized(1, v);
}

void ScrollRect::onInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        // Stops a running glide before any drag begins.
        m_velocity = {};
    }
}

void ScrollRect::onBeginDrag(const PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !m_content) {
        return;
    }
    Vector2 local;
    if (!RectTransform::screenPointToLocalPointInRectangle(viewRectTransform(), eventData.position,
                                                           eventData.pressEventCamera, local)) {
        return;
    }
    m_pointerStart = local;
    m_contentStart = m_content->anchoredPosition();
    // Set only once the start point is known. If the conversion fails, onDrag() ignores the rest
    // of the gesture.
    m_dragging = true;
}

void ScrollRect::onDrag(const PointerEventData& eventData) {
    if (!m_dragging || eventData.button != PointerButton::Left || !isActiveAndEnabled() || !m_content) {
        return;
    }
    Vector2 local;
    if (!RectTransform::screenPointToLocalPointInRectangle(viewRectTransform(), eventData.position,
                                                           eventData.pressEventCamera, local)) {
        return;
    }
    // Measured from the start of the drag, not from the last event, so errors do not build up and
    // the content stays under the finger after a pull past the edge and back.
    Vector2 position = m_contentStart + (local - m_pointerStart);
    const Vector2 offset = offsetFor(position - m_content->anchoredPosition());
    position += offset;
    if (m_movementType == MovementType::Elastic) {
        // Past an edge the content follows the finger less and less.
        const Bounds view = viewBounds();
        for (int axis = 0; axis < 2; ++axis) {
            if (at(offset, axis) != 0.0f) {
                // The offset has already put the content at the edge; this lets part of the pull
                // show again. Pulled 100 past the edge of a view of 100, the offset is -100 and
                // rubberDelta() about -35, so the content rests about 35 past the edge.
                at(position, axis) -= rubberDelta(at(offset, axis), at(view.max, axis) - at(view.min, axis));
            }
        }
    }
    moveContentTo(position);
}

void ScrollRect::onEndDrag(const PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        m_dragging = false;
    }
}

void ScrollRect::onDisable() {
    // A drag cut short by disabling could otherwise still count as running after the component is
    // enabled again.
    m_dragging = false;
    m_velocity = {};
}

void ScrollRect::lateUpdate() {
    RectTransform* content = m_content.get();
    if (content == nullptr) {
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    // dt is a divisor below, so a frame without elapsed time is skipped.
    if (dt <= 0.0f) {
        return;
    }
    const Vector2 offset = offsetFor({});
    if (!m_dragging && (offset != Vector2{} || m_velocity != Vector2{})) {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = at(m_velocity, axis);
            // The spring acts even with inertia off, and it is decided per axis: one can spring
            // back while the other glides.
            if (m_movementType == MovementType::Elastic && at(offset, axis) != 0.0f) {
                float& p = at(position, axis);
                p = Mathf::smoothDamp(p, p + at(offset, axis), speed, elasticity, dt);
                if (std::fabs(speed) < 1.0f) {
                    speed = 0.0f;
                }
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of the frame rate: at 0.135,
                // two half-second frames leave the same 13.5% as a single one-second frame.
                speed *= std::pow(decelerationRate, dt);
                if (std::fabs(speed) < 1.0f) {
                    speed = 0.0f;
                }
                at(position, axis) += speed * dt;
            } else {
                speed = 0.0f;
            }
        }
        if (m_movementType == MovementType::Clamped) {
            // The glide may have crossed an edge in this step, so the new position is corrected
            // before it is applied.
            position += offsetFor(position - content->anchoredPosition());
        }
        moveContentTo(position);
    }
    if (m_dragging && inertia) {
        const Vector2 now = (content->anchoredPosition() - m_previousPosition) / dt;
        // Blends the measured speed in gradually: at a dt of 0.02 a fifth of the new value is
        // taken. One jerky frame does not decide the glide, and a finger held still lets the speed
        // fade before release.
        m_velocity = Vector2::lerp(m_velocity, now, dt * 10.0f);
    }
    // Updated outside drags too, so the first frame of a drag does not count earlier gliding as
    // finger speed.
    m_previousPosition = content->anchoredPosition();
}

void ScrollRect::fields(FieldVisitor& visitor) {
    // Listed in the order of the MovementType values; keep the two in step.
    static constexpr std::array<std::string_view, 3> kMovement{"Unrestricted", "Elastic", "Clamped"};
    visitor.field("horizontal", m_horizontal);
    visitor.field("vertical", m_vertical);
    visitor.enumeration("movementType", m_movementType, kMovement);
    visitor.field("elasticity", elasticity);
    visitor.field("inertia", inertia);
    visitor.field("decelerationRate", decelerationRate);
}

} // namespace engine
