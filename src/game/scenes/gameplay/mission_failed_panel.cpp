/*
 * Builds the failure panel once, inactive, and wires it up through pointers: most text fields go
 * to the UIFailedMission component, the detail line to the HUD, and the panel itself to the
 * manager. The manager, canvas and HUD must exist first, since all three are dereferenced here.
 */
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "missions/ui_mission_screens.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The panel shown when a mission fails, with the reason.
void addMissionFailedPanel(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& failed = child(*game.canvas, "MissionFailedPanel", false);
    hud::screen(failed, {560.0f, 340.0f}, "Mission failed");
    auto& screen = failed.addComponent<UIFailedMission>();
    game.hud->failDetails = &hud::text(failed, "FailDetails", "", hud::kTop, {0.0f, -76.0f}, {520.0f, 40.0f},
                                       24, hud::kAlertColour);
    screen.objTxt = &hud::text(failed, "ObjTxt", "", hud::kTop, {0.0f, -120.0f}, {520.0f, 30.0f}, 20);
    screen.descriptionTxt =
        &hud::text(failed, "DescriptionTxt", "", hud::kTop, {0.0f, -154.0f}, {520.0f, 60.0f}, 18);
    screen.rewardTxt = &hud::text(failed, "RewardTxt", "", hud::kCentre, {0.0f, -50.0f}, {200.0f, 30.0f}, 20);
    // Capturing the local reference by reference binds to the manager object itself, so the click
    // handler still works after this function returns, provided the manager is alive.
    engine::Button& restart = button(
        failed, "RestartButton", manager, [&manager] { manager.Restart(); }, "CustomGameManager.Restart");
    hud::caption(restart, hud::kBottom, {120.0f, 24.0f}, {200.0f, 60.0f}, "Restart");
    engine::Button& home = button(
        failed, "HomeButton", manager, [&manager] { manager.HOme(); }, "CustomGameManager.HOme");
    // Both buttons are 200 wide with centres at -120 and 120, which leaves 40 between them.
    hud::caption(home, hud::kBottom, {-120.0f, 24.0f}, {200.0f, 60.0f}, "Home", hud::kAlertColour);
    manager.MissionFailedPanel = &failed;
    game.hud->MissionFailed = &screen;
}

} // namespace kex::scenes
