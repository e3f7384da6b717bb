/*
 * Builds the panel for a completed mission under the game's canvas and connects it in both
 * directions. The panel receives its texts and its two buttons, while the manager and the HUD
 * receive references to the panel. The manager, canvas and HUD in game must exist before the call,
 * since all three are dereferenced.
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

/// The screen shown when a mission is completed, with its reward.
void addCongratulationScreen(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& done = child(*game.canvas, "CongratulationScreen", false);
    hud::screen(done, {560.0f, 380.0f}, "Mission completed");
    auto& screen = done.addComponent<UICompletedMission>();
    screen.objTxt = &hud::text(done, "ObjTxt", "", hud::kTop, {0.0f, -72.0f}, {520.0f, 36.0f}, 22);
    screen.descriptionTxt =
        &hud::text(done, "DescriptionTxt", "", hud::kTop, {0.0f, -112.0f}, {520.0f, 70.0f}, 20);
    hud::text(done, "RewardCaption", "Reward", hud::kCentre, {0.0f, -20.0f}, {200.0f, 30.0f}, 20);
    manager.MissionReward =
        &hud::text(done, "MissionReward", "", hud::kCentre, {0.0f, -56.0f}, {300.0f, 48.0f}, 40, hud::kGold);
    // The screen and the manager share this one label, so a write through either reference changes
    // the same text.
    screen.rewardTxt = manager.MissionReward;
    // The handler captures the manager by reference, so the manager must outlive the button.
    engine::Button& next = button(
        done, "NextButton", manager, [&manager] { manager.NextMission(); }, "CustomGameManager.NextMission");
    // The buttons sit 240 apart and are 200 wide, which leaves a gap of 40 between them.
    hud::caption(next, hud::kBottom, {120.0f, 24.0f}, {200.0f, 60.0f}, "Next");
    engine::Button& home = button(
        done, "HomeButton", manager, [&manager] { manager.HOme(); }, "CustomGameManager.HOme");
    hud::caption(home, hud::kBottom, {-120.0f, 24.0f}, {200.0f, 60.0f}, "Home", hud::kAlertColour);
    manager.CongratulationScreen = &done;
    game.hud->MissionCompleted = &screen;
}

} // namespace kex::scenes
