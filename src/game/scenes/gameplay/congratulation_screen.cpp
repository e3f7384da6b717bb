#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The screen shown when a mission is completed, with its reward.
void addCongratulationScreen(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& done = child(*game.canvas, "CongratulationScreen", false);
    manager.MissionReward = &label(done, "MissionReward", "");
    button(
        done, "NextButton", manager, [&manager] { manager.NextMission(); }, "CustomGameManager.NextMission");
    button(
        done, "HomeButton", manager, [&manager] { manager.HOme(); }, "CustomGameManager.HOme");
    manager.CongratulationScreen = &done;
}

} // namespace kex::scenes
