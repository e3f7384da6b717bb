#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"

namespace kex::scenes {

/// The pause panel and the button that opens it.
void addPausePanel(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& pause = child(*game.canvas, "PausePanel", false);
    button(
        pause, "ResumeButton", manager, [&manager] { manager.Resume(); }, "CustomGameManager.Resume");
    button(
        pause, "RestartButton", manager, [&manager] { manager.Restart(); }, "CustomGameManager.Restart");
    button(
        pause, "HomeButton", manager, [&manager] { manager.HOme(); }, "CustomGameManager.HOme");
    manager.PausePanel = &pause;
    button(
        *game.canvas, "PauseButton", manager, [&manager] { manager.Pause(); }, "CustomGameManager.Pause");
}

} // namespace kex::scenes
