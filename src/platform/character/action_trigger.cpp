#include "platform/character/action_trigger.hpp"

#include "platform/physics/collider.hpp"

namespace engine {

void ActionTrigger::onTriggerEnter(Collider& other) {
    if (other.compareTag("Player")) {
        m_playerInside = true;
        tell(true);
    }
}

void ActionTrigger::onTriggerExit(Collider& other) {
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
    if (actionButtonHook) {
        actionButtonHook(show);
    }
}

} // namespace engine
