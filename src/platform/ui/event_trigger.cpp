/*
 * Passes each pointer event on to the listener list of its type. The handler methods all go
 * through send, which picks the list by the enum's value, so the enum, the name table and m_events
 * must stay the same length and order.
 */
#include "platform/ui/event_trigger.hpp"

#include "platform/ui/pointer_event_data.hpp"

namespace engine {

namespace {
// Index n names the EventTriggerType with value n, so entry 1 is PointerUp in both.
constexpr std::array<std::string_view, 7> kTypeNames{
    "PointerDown", "PointerUp", "PointerClick", "InitializePotentialDrag", "BeginDrag", "Drag", "EndDrag"};
} // namespace

std::span<const std::string_view> EventTrigger::typeNames() {
    return kTypeNames;
}

// Counts persistent listeners and those added otherwise, since either kind is enough.
bool EventTrigger::listensTo(EventTriggerType type) const {
    const Listeners& l = m_events[static_cast<std::size_t>(type)];
    return l.persistentListenerCount() + l.listenerCount() > 0;
}

void EventTrigger::send(EventTriggerType type, const PointerEventData& eventData) {
    on(type).invoke(eventData);
}

void EventTrigger::onPointerDown(const PointerEventData& eventData) {
    send(EventTriggerType::PointerDown, eventData);
}

void EventTrigger::onPointerUp(const PointerEventData& eventData) {
    send(EventTriggerType::PointerUp, eventData);
}

void EventTrigger::onPointerClick(const PointerEventData& eventData) {
    send(EventTriggerType::PointerClick, eventData);
}

// The event arrives writable, but listeners get it as const, so they cannot turn off
// useDragThreshold as a direct handler can.
void EventTrigger::onInitializePotentialDrag(PointerEventData& eventData) {
    send(EventTriggerType::InitializePotentialDrag, eventData);
}

void EventTrigger::onBeginDrag(const PointerEventData& eventData) {
    send(EventTriggerType::BeginDrag, eventData);
}

void EventTrigger::onDrag(const PointerEventData& eventData) {
    send(EventTriggerType::Drag, eventData);
}

void EventTrigger::onEndDrag(const PointerEventData& eventData) {
    send(EventTriggerType::EndDrag, eventData);
}

} // namespace engine
