/*
 * Adds the character component types to the shared registry; nothing is registered until
 * registerCharacterComponents is called.
 */
#include "platform/character/character_components.hpp"

#include "platform/character/action_trigger.hpp"
#include "platform/character/enemy_ai.hpp"
#include "platform/character/melee_manager.hpp"
#include "platform/character/shooter_manager.hpp"
#include "platform/character/third_person_controller.hpp"
#include "platform/character/weapon_collector.hpp"
#include "platform/registry.hpp"

namespace engine {

void registerCharacterComponents() {
    // A new component of this package needs its own add line here, and its full header included
    // above.
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.add<ThirdPersonController>();
    registry.add<ShooterManager>();
    registry.add<MeleeManager>();
    registry.add<WeaponCollector>();
    registry.add<EnemyAI>();
    registry.add<ActionTrigger>();
}

} // namespace engine
