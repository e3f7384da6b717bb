/*
 * Builds the offer panel, inactive, in two layers: the panel holds the buttons, and a message box
 * inside it holds the objective, reward and time texts. UICallMission receives pointers to these
 * pieces, while the manager gets the panel object and the HUD gets the component. Manager, canvas
 * and HUD must be set beforehand.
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

/// The panel offering a mission: its objective, reward and time, with accept and decline.
void addMissionOfferPanel(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& offer = child(*game.canvas, "MissionHandlerPanel", false);
    hud::screen(offer, {560.0f, 320.0f}, "New mission");
    auto& call = offer.addComponent<UICallMission>();
    engine::GameObject& box = child(offer, "MessageBox");
    hud::anchor(box, hud::kCentre, {0.0f, 10.0f}, {520.0f, 170.0f});
    call.MessageBox = &box;
    call.ObjectiveTxt =
        &hud::text(box, "ObjectiveTxt", "Take the mission?", hud::kTop, {0.0f, -10.0f}, {500.0f, 90.0f}, 24);
    // Reward and time share the bottom edge of the 520-wide box: reward covers 10 to 250 from the
    // left and time 270 to 510, so widening either by more than 20 makes them overlap.
    call.RewardTxt =
        &hud::text(box, "RewardTxt", "", hud::kBottomLeft, {10.0f, 10.0f}, {240.0f, 40.0f}, 24, hud::kGold);
    call.TimeTxt = &hud::text(box, "TimeTxt", "", hud::kBottomRight, {-10.0f, 10.0f}, {240.0f, 40.0f}, 24);
    call.MissionBody = &child(offer, "MissionBody", false);
    engine::Button& accept = button(
        offer, "AcceptButton", manager, [&manager] { manager.AcceptButton(); },
        "CustomGameManager.AcceptButton");
    hud::caption(accept, hud::kBottom, {-120.0f, 24.0f}, {200.0f, 60.0f}, "Accept");
    engine::Button& decline = button(
        offer, "DeclineButton", manager, [&manager] { manager.Decline(); }, "CustomGameManager.Decline");
    hud::caption(decline, hud::kBottom, {120.0f, 24.0f}, {200.0f, 60.0f}, "Decline", hud::kAlertColour);
    // Clicks already reach the manager through the listeners above; these pointers give the
    // component access to the same buttons.
    call.AcceptBtn = &accept;
    call.DeclineBtn = &decline;
    manager.MissionHandlerPanel = &offer;
    game.hud->MissionReceived = &call;
}

} // namespace kex::scenes
