/*
 * Makes the character kit's behaviours known to the engine's component registry through one
 * function. Registration happens when that function is called, not at program start by itself, so
 * it has to run before anything looks these types up in the registry. A new component in the kit
 * needs both its include and its add() line here.
 */
#include "kits/character/character_components.hpp"

#include "kits/character/action_trigger.hpp"
#include "kits/character/character_mover.hpp"
#include "kits/character/enemy_ai.hpp"
#include "kits/character/gun.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/projectile.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/third_person_camera.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/third_person_input.hpp"
#include "kits/character/weapon_collector.hpp"
#include "kits/character/weapon_pickup.hpp"

#include "platform/registry.hpp"

namespace kit {

void registerCharacterComponents() {
    // The registry is a shared instance, so the additions outlast this call.
    engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
    registry.add<ThirdPersonController>();
    registry.add<ShooterManager>();
    registry.add<MeleeManager>();
    registry.add<WeaponCollector>();
    registry.add<EnemyAI>();
    registry.add<ActionTrigger>();
    registry.add<CharacterMover>();
    registry.add<ThirdPersonInput>();
    registry.add<ThirdPersonCamera>();
    registry.add<Projectile>();
    registry.add<Gun>();
    registry.add<HitBox>();
    registry.add<WeaponPickup>();
}

} // namespace kit
