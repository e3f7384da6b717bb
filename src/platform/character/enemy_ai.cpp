/*
 * Checks an enemy's health every frame as well as on each hit, so health written directly into the
 * field also leads to death.
 */
#include "platform/character/enemy_ai.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"

namespace engine {

void EnemyAI::fields(FieldVisitor& visitor) {
    visitor.field("maxHealth", maxHealth);
    visitor.field("currentHealth", currentHealth);
    visitor.field("isDead", isDead);
}

void EnemyAI::update() {
    checkHealth();
}

void EnemyAI::takeDamage(float amount) {
    if (isDead) {
        return;
    }
    currentHealth -= amount;
    checkHealth();
}

void EnemyAI::checkHealth() {
    if (currentHealth > 0.0f || isDead) {
        return;
    }
    // Set before any callback, so damage dealt by a listener cannot start a second death.
    isDead = true;
    // A copy lets listeners add others without breaking the loop.
    const auto listeners = m_deathListeners;
    for (const auto& listener : listeners) {
        listener();
    }
    if (deathHook) {
        deathHook(*this);
    }
    Object::destroy(gameObject(), kBodySeconds);
}

} // namespace engine
