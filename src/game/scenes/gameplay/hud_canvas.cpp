#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/canvas.hpp"

namespace kex::scenes {

/// The HUD's canvas, which the later screens sit on, with its show-and-hide panel.
void addHudCanvas(GameplayBuild& game) {
    engine::GameObject& canvas = engine::GameObject::create("GameplayCanvas");
    canvas.addComponent<engine::Canvas>();
    game.hud = &canvas.addComponent<UIGamePlayManager>();
    game.canvas = &canvas;
    game.manager->ShowHidePanel = &child(canvas, "ShowHidePanel", false);
}

} // namespace kex::scenes
