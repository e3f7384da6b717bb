/*
 * Routes a left pointer click into click, whose active and interactable check also covers calls
 * made from code.
 */
#include "platform/ui/button.hpp"

#include "platform/ui/pointer_event_data.hpp"

namespace engine {

void Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) {
        return;
    }
    m_onClick.invoke();
}

void Button::onPointerClick(const PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    click();
}

} // namespace engine
