#include "game/load_new_scene_start.hpp"
#include "game/scenes/menu_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace kex::scenes {

/// The button that starts the gameplay scene.
void addStartButton(MenuBuild& menu) {
    engine::GameObject& start = child(menu.canvas, "GamePlayButton");
    auto& loader = start.addComponent<LoadNewSceneStart>();
    start.addComponent<engine::Image>();
    start.addComponent<engine::Button>().onClick().addPersistentListener(
        loader, [&loader] { loader.GamePlay(); }, "LoadNewSceneStart.GamePlay");
}

} // namespace kex::scenes
