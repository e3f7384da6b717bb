/*
 * Keeps the health count and turns its fall to 0 or below into a single death, whether a hit or a
 * direct write caused it.
 */
#include "kits/character/health.hpp"

#include "platform/registry.hpp"

namespace kit {

void Health::fields(engine::FieldVisitor& visitor) {
    visitor.field("maxHealth", maxHealth);
    visitor.field("currentHealth", currentHealth);
    visitor.field("isDead", isDead);
}

void Health::update() {
    checkHealth();
}

void Health::takeDamage(float amount) {
    DamageInfo info;
    info.amount = amount;
    receiveDamage(info);
}

void Health::receiveDamage(const DamageInfo& info) {
    if (isDead) {
        return;
    }
    currentHealth -= info.amount;
    // A copy, because a listener that adds another could reallocate the vector during the loop.
    const auto listeners = m_damageListeners;
    for (const auto& listener : listeners) {
        listener(info);
    }
    checkHealth();
}

void Health::checkHealth() {
    if (currentHealth > 0.0f || isDead) {
        return;
    }
    // Set before died(), so damage dealt from inside a death listener returns early.
    isDead = true;
    died();
}

void Health::tellDeathListeners() {
    const auto listeners = m_deathListeners;
    for (const auto& listener : listeners) {
        listener();
    }
}

} // namespace kit
