/*
 * Builds the quick-play button by hand on a canvas child, with the scene loader, image, caption
 * and click binding all on or under that one object.
 */
#include "game/load_new_scene_start.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace kex::scenes {

/// The button that starts the gameplay scene.
void addStartButton(MenuBuild& menu) {
    engine::GameObject& start = child(menu.canvas, "GamePlayButton");
    layout::place(start, {500, -320}, {220, 50});
    // The loader sits on the button's own object, so the reference captured by the click listener
    // lasts as long as the button does.
    auto& loader = start.addComponent<LoadNewSceneStart>();
    start.addComponent<engine::Image>().setColor(engine::Color{0.2f, 0.6f, 0.3f, 1.0f});
    layout::text(start, "Text", "Quick play", {0, 0}, {220, 50}, 22);
    start.addComponent<engine::Button>().onClick().addPersistentListener(
        loader, [&loader] { loader.GamePlay(); }, "LoadNewSceneStart.GamePlay");
}

} // namespace kex::scenes
