#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The panel shown when a mission fails, with the reason.
void addMissionFailedPanel(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& failed = child(*game.canvas, "MissionFailedPanel", false);
    game.hud->failDetails = &label(failed, "FailDetails", "");
    button(
        failed, "RestartButton", manager, [&manager] { manager.Restart(); }, "CustomGameManager.Restart");
    button(
        failed, "HomeButton", manager, [&manager] { manager.HOme(); }, "CustomGameManager.HOme");
    manager.MissionFailedPanel = &failed;
}

} // namespace kex::scenes
