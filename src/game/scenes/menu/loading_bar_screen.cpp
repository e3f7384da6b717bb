/*
 * Builds the hidden loading screen and its LoadingBar, then leaves the bar in the build. The
 * garage and level screens read that pointer while they are built, so they must come after this.
 */
#include "frontend/loading_bar.hpp"
#include "game/base/scene_names.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The loading bar that loads the gameplay scene, hidden until a mode or level starts it.
void addLoadingBar(MenuBuild& menu) {
    engine::GameObject& screen = layout::panel(menu.canvas, "LoadingScreen", {0, 0}, {1280, 720},
                                               engine::Color{0.05f, 0.06f, 0.1f, 1}, false);
    auto& bar = screen.addComponent<LoadingBar>();
    bar.SceneName = SceneNames::kGameplay;
    layout::text(screen, "Title", "Loading the city", {0, 80}, {600, 60}, 40);
    engine::GameObject& panel =
        layout::panel(screen, "ProgressBarPanel", {0, -40}, {804, 44}, engine::Color{0.2f, 0.2f, 0.26f, 1});
    // Two units smaller than the panel on each side, which leaves a thin frame.
    engine::GameObject& fill =
        layout::panel(panel, "LoadingFill", {0, 0}, {800, 40}, engine::Color{0.25f, 0.7f, 0.35f, 1});
    auto& image = *fill.getComponent<engine::Image>();
    // The fill amount has an effect just on a filled image, so the type is set first. At 0 the bar
    // starts out empty.
    image.setType(engine::ImageType::Filled);
    image.setFillMethod(engine::FillMethod::Horizontal);
    image.setFillAmount(0.0f);
    bar.loadingSlider = &image;
    bar.ProgressBarPanel = &panel;
    menu.loadingBar = &bar;
}

} // namespace kex::scenes
