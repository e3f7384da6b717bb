#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/check_points_pim.hpp"
#include "platform/game_object.hpp"

namespace kex::scenes {

/// The runs the player carries: the checkpoint run on foot with its collection effect.
void addMissionRuns(GameplayBuild& game) {
    engine::GameObject* player = game.manager->Player.get();
    if (player == nullptr) {
        return;
    }
    auto& run = player->addComponent<CheckPointsPim>();
    run.setCollectStuff(&child(*player, "CollectStuff", false));
}

} // namespace kex::scenes
