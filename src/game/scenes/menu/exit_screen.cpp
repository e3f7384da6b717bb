/*
 * Builds the hidden yes/no exit panel, wires both answers to the UIManager and stores the panel in
 * its ExitScreen. It has to run after the manager is in the build; without one it builds nothing.
 */
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"

namespace kex::scenes {

/// The exit confirmation the back action opens from the title screen.
void addExitScreen(MenuBuild& menu) {
    if (menu.manager == nullptr) {
        return;
    }
    UIManager& manager = *menu.manager;
    engine::GameObject& exit = layout::panel(menu.canvas, "ExitScreen", {0, 0}, {560, 300},
                                             engine::Color{0.2f, 0.1f, 0.1f, 0.97f}, false);
    layout::text(exit, "Message", "Leave the city?", {0, 70}, {480, 60}, 34);
    // Both click handlers hold the manager by reference, so it must live as long as these buttons.
    layout::labelledButton(
        exit, "YesButton", "Yes", {-120, -70}, {200, 60}, manager, [&manager] { manager.exitYesBtnClick(); },
        "UIManager.exitYesBtnClick");
    layout::labelledButton(
        exit, "NoButton", "No", {120, -70}, {200, 60}, manager, [&manager] { manager.exitNoBtnClick(); },
        "UIManager.exitNoBtnClick");
    manager.ExitScreen = &exit;
}

} // namespace kex::scenes
