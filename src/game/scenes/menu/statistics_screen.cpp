/*
 * Builds the hidden statistics panel as two columns, with fixed labels on the left and empty value
 * texts on the right. The value texts are handed to a Statististics component on the panel, so the
 * figures are not filled in here. Back hides the panel, and a button on the manager's main menu
 * screen shows it, provided that screen exists by now.
 */
#include "frontend/statististics.hpp"
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The statistics panel, opened from the title screen.
void addStatisticsScreen(MenuBuild& menu) {
    engine::GameObject& panel = layout::panel(menu.canvas, "StatisticsScreen", {0, 0}, {640, 460},
                                              engine::Color{0.12f, 0.14f, 0.2f, 0.97f}, false);
    layout::text(panel, "Title", "Statistics", {0, 180}, {400, 60}, 40);
    auto& stats = panel.addComponent<Statististics>();
    const char* rows[] = {"Player", "Store cash", "Civilians", "Gangsters", "Play time"};
    // Rows step down by 55 from 100, giving 100, 45, -10, -65 and -120. The value texts below
    // repeat these heights as plain numbers, so a change of spacing or row order has to be made in
    // both places.
    for (int i = 0; i < 5; ++i) {
        layout::text(panel, std::string(rows[i]) + "Label", rows[i],
                     {-130, 100.0f - 55.0f * static_cast<float>(i)}, {220, 44});
    }
    // Values start at x 0 (130 less half of 260) and labels end at -20, so the columns do not
    // touch.
    stats.SelectedPlayerNameTxt = &layout::text(panel, "PlayerName", "", {130, 100}, {260, 44});
    stats.PlayerCashTxt = &layout::text(panel, "PlayerCash", "", {130, 45}, {260, 44});
    stats.TotalKills_CiviliansTxt = &layout::text(panel, "CivilianKills", "", {130, -10}, {260, 44});
    stats.TotalKills_GangstersTxt = &layout::text(panel, "GangsterKills", "", {130, -65}, {260, 44});
    stats.GameplayTimerTxt = &layout::text(panel, "PlayTime", "", {130, -120}, {260, 44});
    layout::showOnClick(layout::labelledButton(panel, "BackButton", "Back", {0, -185}, {200, 50}), panel,
                        false);
    if (engine::GameObject* title = menu.manager != nullptr ? menu.manager->MainMenuScreen.get() : nullptr) {
        layout::showOnClick(
            layout::labelledButton(*title, "StatisticsButton", "Statistics", {500, -40}, {220, 64}), panel,
            true);
    }
}

} // namespace kex::scenes
