/*
 * Turns trigger contacts into mission failure or lost health. Two handlers report a game over to
 * the CustomGameManager, one on entering a zone and one on leaving it, and do nothing more when no
 * manager lives. The third hurts the player directly and leaves the mission state alone.
 */
#include "missions/hazards.hpp"

#include "kits/character/health.hpp"

#include "game/custom_game_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

namespace kex {

void FallGameOver::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) {
        return;
    }
    engine::Log::info("dead");
    if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
        manager->GameOverFunction(true);
    }
}

void waterDamage::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("water")) {
        return;
    }
    if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
        manager->GameOverFunction(false);
    }
}

void ApplyDamage::fields(engine::FieldVisitor& visitor) {
    visitor.field("damageAmount", damageAmount);
}

void ApplyDamage::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& player = other.gameObject();
    if (!player.compareTag("Player")) {
        return;
    }
    engine::Log::info("Player Detected");
    // The collider may sit on a child of the object holding the health, hence the search through
    // parents. The blood effect below does not depend on finding it.
    if (auto* health = player.getComponentInParent<kit::Health>()) {
        health->takeDamage(damageAmount);
    }
    if (bloodeffect) {
        engine::instantiate(*bloodeffect, player.transform().position());
    }
}

} // namespace kex
