#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/weapon_collector.hpp"

#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"

namespace kex::scenes {

/// The player on foot with the weapons it can carry.
void addPlayer(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& player = engine::GameObject::create("Player");
    player.setTag("Player");
    player.addComponent<kit::ThirdPersonController>();
    player.addComponent<kit::ShooterManager>();
    player.addComponent<kit::MeleeManager>();
    player.addComponent<kit::WeaponCollector>();
    for (const char* weapon : {"Pistol", "SMG", "Sniper"}) {
        manager.myWeapon.emplace_back(&child(player, weapon, false));
    }
    manager.Player = &player;
}

} // namespace kex::scenes
