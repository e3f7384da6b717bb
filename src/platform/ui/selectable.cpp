/*
 * Tracks whether a left press is holding a control, and combines the control's own flag with the
 * canvas groups that apply to it.
 */
#include "platform/ui/selectable.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/pointer_event_data.hpp"

namespace engine {

bool Selectable::isInteractable() const {
    return m_interactable && CanvasGroup::effectOn(gameObject()).interactable;
}

void Selectable::setTargetGraphic(Graphic* g) {
    m_targetGraphic = Ref<Graphic>(g);
}

void Selectable::onPointerDown(const PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left && isInteractable()) {
        m_pressed = true;
    }
}

void Selectable::onPointerUp(const PointerEventData& eventData) {
    // Interactability is not asked here: a control switched off while held would otherwise keep
    // m_pressed set after the release.
    if (eventData.button == PointerButton::Left) {
        m_pressed = false;
    }
}

void Selectable::onDisable() {
    m_pressed = false;
}

void Selectable::fields(FieldVisitor& visitor) {
    visitor.field("interactable", m_interactable);
}

} // namespace engine
