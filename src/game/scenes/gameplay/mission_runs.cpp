#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/check_points_pim.hpp"
#include "missions/check_points_vehicle.hpp"
#include "platform/game_object.hpp"

namespace kex::scenes {

/// The checkpoint runs: on foot on the player, with its collection effect, and at the wheel on mission
/// 2's vehicle.
void addMissionRuns(GameplayBuild& game) {
    const auto& vehicles = game.manager->Vehicles;
    if (vehicles.size() > 2 && vehicles[2]) {
        vehicles[2]->addComponent<CheckPointsVehicle>();
    }
    engine::GameObject* player = game.manager->Player.get();
    if (player == nullptr) {
        return;
    }
    auto& run = player->addComponent<CheckPointsPim>();
    run.setCollectStuff(&child(*player, "CollectStuff", false));
}

} // namespace kex::scenes
