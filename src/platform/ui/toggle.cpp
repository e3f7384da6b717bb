#include "platform/ui/toggle.hpp"

#include "platform/registry.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "platform/ui/toggle_group.hpp"

namespace engine {

void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.get()) {
        old->remove(*this);
    }
    m_group = Ref<ToggleGroup>(group);
    joinGroup(group);
}

void Toggle::joinGroup(ToggleGroup* group) {
    // Only a toggle that is showing takes part in its group.
    if (group == nullptr || !isActiveAndEnabled()) {
        return;
    }
    group->add(*this);
    if (m_isOn) {
        group->notifyToggleOn(*this);
    }
}

void Toggle::setGraphic(Graphic* g) {
    m_graphic = Ref<Graphic>(g);
    showState();
}

void Toggle::set(bool on, bool notify) {
    if (m_isOn == on) {
        return;
    }
    m_isOn = on;
    ToggleGroup* g = m_group.get();
    if (g != nullptr && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Switching one on switches the rest off before anyone hears about this one; switching off
        // the last one on is refused unless the group allows it.
        if (m_isOn || (!g->anyTogglesOn() && !g->allowSwitchOff())) {
            m_isOn = true;
            g->notifyToggleOn(*this, notify);
        }
    }
    showState();
    if (notify) {
        m_onValueChanged.invoke(m_isOn);
    }
}

void Toggle::showState() {
    if (Graphic* g = m_graphic.get()) {
        g->crossFadeAlpha(m_isOn ? 1.0f : 0.0f, 0.0f, true);
    }
}

void Toggle::onPointerClick(const PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) {
        return;
    }
    setIsOn(!m_isOn);
}

void Toggle::onEnable() {
    joinGroup(m_group.get());
    showState();
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (ToggleGroup* g = m_group.get()) {
        g->remove(*this);
    }
}

void Toggle::fields(FieldVisitor& visitor) {
    Selectable::fields(visitor);
    bool on = m_isOn;
    visitor.field("isOn", on);
    if (on != m_isOn) {
        set(on, false);
    }
}

} // namespace engine
