/*
 * Slides a UI element into place: enabling resets it to the start and schedules animateElement,
 * which starts the tween.
 */
#include "frontend/ui_element_animation_controller.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/rect_transform.hpp"

namespace kex {

void UIElementAnimationController::fields(engine::FieldVisitor& visitor) {
    visitor.field("startPos", startPos);
    visitor.field("moveToPos", moveToPos);
    visitor.field("speed", speed);
    visitor.field("startWait", startWait);
    visitor.enumeration("type", type, engine::easeNames());
}

void UIElementAnimationController::onEnable() {
    engine::RectTransform& rect = engine::RectTransform::of(gameObject());
    // A slide left from an earlier enabling would go on moving the element away from startPos.
    engine::Tween::kill(rect);
    rect.setAnchoredPosition({startPos.x, startPos.y});
    // The name must match the one in invoke below, or quick re-enabling could leave two slides
    // pending.
    cancelInvoke("animateElement");
    invoke([this] { animateElement(); }, startWait, "animateElement");
}

void UIElementAnimationController::animateElement() {
    engine::RectTransform& rect = engine::RectTransform::of(gameObject());
    engine::Tween::anchoredPosition(rect, {moveToPos.x, moveToPos.y}, speed).setEase(type);
}

} // namespace kex
