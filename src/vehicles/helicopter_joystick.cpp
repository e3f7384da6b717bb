/*
 * Turns pointer presses and drags on a stick image into two virtual axis values. A press sets the
 * point that offsets are measured from, each drag publishes the finger's offset from it divided by
 * the range, and a release puts the images back and publishes zeros. The three pointer handlers
 * share that origin in m_intermediateStickPosition. They also rely on awake having run, since it
 * stores the rest positions, the transforms and the reciprocal of the range.
 */
#include "vehicles/helicopter_joystick.hpp"

#include "platform/game_object.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "platform/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kex::TarnHeli {

namespace {

// The enum values work as bits: Both (3) & Vertical (2) gives 2, so the axis is allowed, while
// Horizontal (1) & Vertical (2) gives 0. A value of 0 allows neither axis.
bool allows(ControlMovementDirection allowed, ControlMovementDirection axis) {
    return (static_cast<std::int32_t>(allowed) & static_cast<std::int32_t>(axis)) != 0;
}

float length(engine::Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

void HelicopterJoystick::fields(engine::FieldVisitor& visitor) {
    visitor.field("MovementRange", MovementRange);
    visitor.field("HorizontalAxisName", HorizontalAxisName);
    visitor.field("VerticalAxisName", VerticalAxisName);
    visitor.field("HideOnRelease", HideOnRelease);
    visitor.field("MoveBase", MoveBase);
    visitor.field("SnapsToFinger", SnapsToFinger);
    // The enum passes through an int so the visitor can replace it, and the clamp pulls a stray
    // value into range: 7 becomes 3 and -1 becomes 0. 0 has no enumerator and locks both axes.
    int axes = static_cast<int>(JoystickMoveAxis);
    visitor.field("JoystickMoveAxis", axes);
    JoystickMoveAxis = static_cast<ControlMovementDirection>(std::clamp(axes, 0, 3));
}

void HelicopterJoystick::awake() {
    if (Stick) {
        m_stickTransform = &engine::RectTransform::of(Stick->gameObject());
        m_initialStickPosition = m_stickTransform->anchoredPosition();
        m_stickTransform->setAnchoredPosition(m_initialStickPosition);
    }
    if (JoystickBase) {
        m_baseTransform = &engine::RectTransform::of(JoystickBase->gameObject());
        m_initialBasePosition = m_baseTransform->anchoredPosition();
        m_baseTransform->setAnchoredPosition(m_initialBasePosition);
    }
    // Without snapping, a press does not move the origin, so drags are measured from this rest
    // position.
    m_intermediateStickPosition = m_initialStickPosition;
    // A range of zero would divide by zero; such a stick publishes nothing but full deflection.
    _oneOverMovementRange = MovementRange > 0.0f ? 1.0f / MovementRange : 0.0f;
    if (HideOnRelease) {
        Hide(true);
    }
}

void HelicopterJoystick::onEnable() {
    // A name another control already publishes is shared, not registered twice.
    if (!engine::VirtualInput::axisExists(HorizontalAxisName)) {
        m_ownsHorizontal = engine::VirtualInput::registerAxis(HorizontalAxisName);
    }
    if (!engine::VirtualInput::axisExists(VerticalAxisName)) {
        m_ownsVertical = engine::VirtualInput::registerAxis(VerticalAxisName);
    }
}

void HelicopterJoystick::onDisable() {
    // Clearing each flag after the removal lets the next onEnable decide afresh who owns the name.
    // A shared name stays registered for the control that published it.
    if (m_ownsHorizontal) {
        engine::VirtualInput::removeAxis(HorizontalAxisName);
        m_ownsHorizontal = false;
    }
    if (m_ownsVertical) {
        engine::VirtualInput::removeAxis(VerticalAxisName);
        m_ownsVertical = false;
    }
}

// Measures by moving: the rect is put at the screen point, its anchored position is read, and the
// old one is restored. The caller therefore decides whether the rect really moves. The world z is
// carried over so that only x and y change.
engine::Vector2 HelicopterJoystick::anchoredAt(engine::RectTransform& rect,
                                               engine::Vector2 screenPoint) const {
    // Inside a screen-space canvas world x and y are pixels; the layout reads the anchored position back.
    const engine::Vector3 world = rect.transform().position();
    const engine::Vector2 before = rect.anchoredPosition();
    rect.transform().setPosition({screenPoint.x, screenPoint.y, world.z});
    const engine::Vector2 at = rect.anchoredPosition();
    rect.setAnchoredPosition(before);
    return at;
}

void HelicopterJoystick::onPointerDown(const engine::PointerEventData& eventData) {
    if (eventData.pressEventCamera != nullptr) {
        m_eventCamera = eventData.pressEventCamera;
    }
    if (SnapsToFinger) {
        if (m_stickTransform && m_baseTransform) {
            // Both positions are measured before either image is moved. This branch only sets a
            // new origin and publishes nothing; the axes change with the first drag.
            const engine::Vector2 stick = anchoredAt(*m_stickTransform, eventData.position);
            const engine::Vector2 base = anchoredAt(*m_baseTransform, eventData.position);
            m_baseTransform->setAnchoredPosition(base);
            m_stickTransform->setAnchoredPosition(stick);
            m_intermediateStickPosition = stick;
        }
    } else {
        // With a fixed origin the press itself counts as a drag, so a finger landing 25 to the
        // right of the rest position with a range of 50 gives 0.5 at once.
        onDrag(eventData);
    }
    if (HideOnRelease) {
        Hide(false);
    }
    isControlled = true;
}

void HelicopterJoystick::onDrag(const engine::PointerEventData& eventData) {
    isControlled = true;
    if (!m_stickTransform) {
        return;
    }
    engine::Vector2 stick = anchoredAt(*m_stickTransform, eventData.position);
    // A locked axis keeps the origin's coordinate, so its part of d is 0 and it publishes 0
    // wherever the finger goes.
    if (!allows(JoystickMoveAxis, ControlMovementDirection::Horizontal)) {
        stick.x = m_intermediateStickPosition.x;
    }
    if (!allows(JoystickMoveAxis, ControlMovementDirection::Vertical)) {
        stick.y = m_intermediateStickPosition.y;
    }
    m_stickTransform->setAnchoredPosition(stick);
    const engine::Vector2 d = stick - m_intermediateStickPosition;
    const float distance = length(d);
    // With a range of 50 and d = (60, 80), distance is 100, unit (0.6, 0.8) and reach (30, 40). A
    // following base moves by the excess (30, 40) together with the origin, so the next drag is
    // measured from the new place; otherwise the stick is pulled back to the reach. The test
    // against 0 prevents a division by zero when the range is negative.
    if (distance > MovementRange && distance > 0.0f) {
        const engine::Vector2 unit{d.x / distance, d.y / distance};
        const engine::Vector2 reach{unit.x * MovementRange, unit.y * MovementRange};
        if (MoveBase && SnapsToFinger) {
            const engine::Vector2 excess = d - reach;
            if (m_baseTransform) {
                m_baseTransform->setAnchoredPosition(m_baseTransform->anchoredPosition() + excess);
            }
            m_intermediateStickPosition = m_intermediateStickPosition + excess;
        } else {
            m_stickTransform->setAnchoredPosition(m_intermediateStickPosition + reach);
        }
    }
    // The axes read the offset as it was measured, before the base caught up with the finger.
    HorizintalAxis = std::clamp(d.x * _oneOverMovementRange, -1.0f, 1.0f);
    // Each axis is clamped on its own, so the offset (60, 80) at a range of 50 gives 1.2 and 1.6
    // and publishes 1 on both.
    VerticalAxis = std::clamp(d.y * _oneOverMovementRange, -1.0f, 1.0f);
    publish();
}

void HelicopterJoystick::onPointerUp(const engine::PointerEventData&) {
    if (m_baseTransform) {
        m_baseTransform->setAnchoredPosition(m_initialBasePosition);
    }
    if (m_stickTransform) {
        m_stickTransform->setAnchoredPosition(m_initialStickPosition);
    }
    // The origin returns with the images, because a following base may have carried it away. The
    // zeros are then published so that readers of the axes do not keep the last deflection.
    m_intermediateStickPosition = m_initialStickPosition;
    HorizintalAxis = 0.0f;
    VerticalAxis = 0.0f;
    publish();
    if (HideOnRelease) {
        Hide(true);
    }
    isControlled = false;
}

// Switches the Image components rather than their game objects. Either reference may be unset and
// is then skipped.
void HelicopterJoystick::Hide(bool hide) {
    for (const engine::Ref<engine::Image>* image : {&JoystickBase, &Stick}) {
        if (*image) {
            (*image)->setEnabled(!hide);
        }
    }
}

// Writes to an axis this stick registered or one that another control did; a name nobody has
// registered is skipped. A drag arriving after onDisable has removed the names therefore writes
// nothing.
void HelicopterJoystick::publish() {
    if (m_ownsHorizontal || engine::VirtualInput::axisExists(HorizontalAxisName)) {
        engine::VirtualInput::setAxis(HorizontalAxisName, HorizintalAxis);
    }
    if (m_ownsVertical || engine::VirtualInput::axisExists(VerticalAxisName)) {
        engine::VirtualInput::setAxis(VerticalAxisName, VerticalAxis);
    }
}

} // namespace kex::TarnHeli
