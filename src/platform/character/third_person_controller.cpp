#include "platform/character/third_person_controller.hpp"

#include "platform/log.hpp"
#include "platform/registry.hpp"

namespace engine {

void ThirdPersonController::fields(FieldVisitor& visitor) {
    visitor.field("maxHealth", maxHealth);
    visitor.field("currentHealth", currentHealth);
    visitor.field("isDead", isDead);
}

void ThirdPersonController::update() {
    // Health may also be set directly (scene data, cheats); a death is noticed within the frame.
    checkHealth();
}

void ThirdPersonController::takeDamage(float amount) {
    if (isDead) {
        return;
    }
    currentHealth -= amount;
    checkHealth();
}

void ThirdPersonController::checkHealth() {
    if (currentHealth > 0.0f || isDead) {
        return;
    }
    isDead = true;
    Log::info("PlayerDead");
    if (deathHook) {
        deathHook(*this);
    }
    const auto listeners = m_deathListeners;
    for (const auto& listener : listeners) {
        listener();
    }
}

} // namespace engine
