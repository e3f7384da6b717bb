/*
 * Builds the hidden mode screen, whose three buttons each pass their own index to one
 * ModeSelection component on the screen object.
 */
#include "frontend/loading_bar.hpp"
#include "frontend/mode_selection.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"

#include <string>

namespace kex::scenes {

/// The mode screen: missions (0) open the level screen, the two free modes (1, 2) load at once.
void addModeScreen(MenuBuild& menu) {
    engine::GameObject& screen = layout::panel(menu.canvas, "ModeScreen", {0, 0}, {1280, 720},
                                               engine::Color{0.08f, 0.1f, 0.16f, 1}, false);
    layout::text(screen, "Title", "Choose a mode", {0, 250}, {600, 60}, 40);
    auto& modes = screen.addComponent<ModeSelection>();
    // Both values are read now, so the loading bar and level screen must already be in menu when
    // this runs.
    modes.loadingScreen = menu.loadingBar;
    modes.lvlScreen = menu.levelScreen;
    const char* captions[] = {"Missions", "Free roam", "Free ride"};
    for (int i = 0; i < 3; ++i) {
        // The centres fall at -360, 0 and 360, and a width of 300 leaves gaps of 60. The index is
        // captured by value because the loop variable is gone by the time of a click.
        layout::labelledButton(
            screen, "Mode" + std::to_string(i) + "Button", captions[i],
            {-360.0f + 360.0f * static_cast<float>(i), 0.0f}, {300, 160}, modes,
            [&modes, i] { modes.OnClickSelectMode(i); },
            "ModeSelection.OnClickSelectMode(" + std::to_string(i) + ")");
    }
    menu.modeScreen = &screen;
}

} // namespace kex::scenes
