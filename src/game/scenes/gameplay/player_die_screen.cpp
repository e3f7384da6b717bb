/*
 * Builds the death screen, inactive, with two alternative panels inside it for the video offer and
 * the fine. Nothing here switches between them: UIPlayerDie is given pointers to both panels,
 * their buttons and the changing texts, and the HUD is given that component. Canvas and HUD must
 * be set first.
 */
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "missions/ui_mission_screens.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The death screen: a rewarded video offered for a few seconds, then the pay-the-fine panel.
void addPlayerDieScreen(GameplayBuild& game) {
    engine::GameObject& die = child(*game.canvas, "PlayerDeadUI", false);
    hud::screen(die, {560.0f, 360.0f}, "You died");
    auto& screen = die.addComponent<UIPlayerDie>();
    screen.descriptionTxt =
        &hud::text(die, "DescriptionTxt", "", hud::kTop, {0.0f, -72.0f}, {520.0f, 60.0f}, 20);
    screen.TimeTxt =
        &hud::text(die, "TimeTxt", "00h 00m 05s", hud::kTop, {0.0f, -136.0f}, {260.0f, 40.0f}, 28);

    // This panel and the fine panel below have the same anchor, offset and size, so they would
    // cover each other if both were active; both start hidden.
    engine::GameObject& video = child(die, "WatchVideoPanel", false);
    hud::anchor(video, hud::kBottom, {0.0f, 20.0f}, {520.0f, 130.0f});
    hud::text(video, "Text", "Watch a video for $200", hud::kTop, {0.0f, 0.0f}, {500.0f, 40.0f}, 20,
              hud::kGold);
    // Unlike the mission and pause buttons, this one and the fine button are created without a
    // click handler; the component receives the button pointers instead.
    screen.WatchVideoBtn = &button(video, "WatchVideoBtn");
    hud::caption(*screen.WatchVideoBtn, hud::kBottom, {0.0f, 10.0f}, {240.0f, 60.0f}, "Watch video");
    screen.WatchVideoPanel = &video;

    engine::GameObject& pay = child(die, "PayCashPanel", false);
    hud::anchor(pay, hud::kBottom, {0.0f, 20.0f}, {520.0f, 130.0f});
    screen.fineTxt =
        &hud::text(pay, "FineTxt", "0", hud::kTop, {0.0f, 0.0f}, {500.0f, 40.0f}, 24, hud::kGold);
    screen.PayFineBtn = &button(pay, "PayFineBtn");
    hud::caption(*screen.PayFineBtn, hud::kBottom, {0.0f, 10.0f}, {240.0f, 60.0f}, "Pay fine");
    screen.PayCashPanel = &pay;
    game.hud->playerDeadUI = &screen;
}

} // namespace kex::scenes
