#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"

namespace kex::scenes {

/// The panel offering a mission, with its accept and decline buttons.
void addMissionOfferPanel(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& offer = child(*game.canvas, "MissionHandlerPanel", false);
    button(
        offer, "AcceptButton", manager, [&manager] { manager.AcceptButton(); },
        "CustomGameManager.AcceptButton");
    button(
        offer, "DeclineButton", manager, [&manager] { manager.Decline(); }, "CustomGameManager.Decline");
    manager.MissionHandlerPanel = &offer;
}

} // namespace kex::scenes
