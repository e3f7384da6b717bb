#include "kits/character/action_trigger.hpp"

#include "kits/character/character_events.hpp"

#include "platform/physics/collider.hpp"

namespace kit {

void ActionTrigger::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag("Player")) {
        m_playerInside = true;
        tell(true);
    }
}

void ActionTrigger::onTriggerExit(engine::Collider& other) {
    if (other.compareTag("Player")) {
        m_playerInside = false;
        tell(false);
    }
}

void ActionTrigger::onDisable() {
    // A zone switched off under the player's feet takes its button with it.
    if (m_playerInside) {
        m_playerInside = false;
        tell(false);
    }
}

void ActionTrigger::tell(bool show) {
    if (CharacterEvents* events = CharacterEventHub::of(*this)) {
        events->actionButtonShown(show);
    }
}

} // namespace kit
