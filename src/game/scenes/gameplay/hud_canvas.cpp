/*
 * Builds the root canvas of the gameplay HUD with its readouts, and hands pointers to them to
 * UIGamePlayManager. addHudCanvas needs game.manager to be set and fills in game.hud and
 * game.canvas. It has to run before addHudControls and addLootBoxScreen, which dereference
 * game.canvas without a check. The strings written here are only starting values.
 */
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

namespace {

/// A mission panel: a dark chip under the cash line with a caption and a value text.
engine::Text& missionPanel(engine::GameObject& canvas, std::vector<engine::Ref<engine::GameObject>>& panel,
                           const std::string& name, const std::string& caption, const std::string& value) {
    // All mission panels share this rectangle, so two shown together would cover each other. The
    // cash chip ends 16 + 48 = 64 units below the top edge, which leaves a gap of 8 above this
    // one.
    engine::GameObject& chip = child(canvas, name, false);
    hud::anchor(chip, hud::kTopLeft, {16.0f, -72.0f}, {260.0f, 64.0f});
    hud::tint(chip, hud::kChipColour);
    hud::text(chip, "Caption", caption, hud::kTopLeft, {12.0f, -4.0f}, {236.0f, 24.0f}, 16);
    // Caption and value fill the 64-unit chip without overlapping: the caption runs from 4 to 28
    // below the top, the value from 28 to 60.
    engine::Text& t =
        hud::text(chip, "Value", value, hud::kBottomLeft, {12.0f, 4.0f}, {236.0f, 32.0f}, 24, hud::kGold);
    // The list belongs to the HUD and is passed by reference, so the caller decides which
    // mission's group the chip joins.
    panel.emplace_back(&chip);
    return t;
}

} // namespace

/// The HUD's canvas, which the later screens sit on: the cash and mission clock along the top, the
/// mission panels under the cash, the police meter, the caller panel and the shoot button.
void addHudCanvas(GameplayBuild& game) {
    engine::GameObject& canvas = engine::GameObject::create("GameplayCanvas");
    canvas.addComponent<engine::Canvas>();
    UIGamePlayManager& hud = canvas.addComponent<UIGamePlayManager>();
    game.hud = &hud;
    game.canvas = &canvas;
    game.manager->ShowHidePanel = &child(canvas, "ShowHidePanel", false);
    hud::stretch(*game.manager->ShowHidePanel);

    engine::GameObject& cash = child(canvas, "CashPanel");
    hud::anchor(cash, hud::kTopLeft, {16.0f, -16.0f}, {200.0f, 48.0f});
    hud::tint(cash, hud::kChipColour);
    hud.CashTxt =
        &hud::text(cash, "CashTxt", "$ 0", hud::kCentre, {0.0f, 0.0f}, {190.0f, 44.0f}, 28, hud::kGold);

    engine::GameObject& clock = child(canvas, "TimerPanel", false);
    hud::anchor(clock, hud::kTop, {0.0f, -16.0f}, {220.0f, 44.0f});
    hud::tint(clock, hud::kChipColour);
    hud.TimerTxt =
        &hud::text(clock, "TimerTxt", "00h 00m 00s", hud::kCentre, {0.0f, 0.0f}, {210.0f, 40.0f}, 24);

    hud._carRideTimeTxt =
        &missionPanel(canvas, hud.OnCarRidingMissionUI, "CarRidePanel", "Car ride", "00h 00m 00s");
    hud._bikeRideTimeTxt =
        &missionPanel(canvas, hud.OnBikeRidingMissionUI, "BikeRidePanel", "Bike ride", "00h 00m 00s");
    hud.GangsterKillCountTxt =
        &missionPanel(canvas, hud.OnGangsterKillsMissionUI, "GangsterKillsPanel", "Gangsters killed", "0/0");
    hud.CiviliansKillCountTxt =
        &missionPanel(canvas, hud.OnCiviliansKillsMissionUI, "CiviliansKillsPanel", "Kills", "0");
    // The returned text is dropped because the delivery panel has a fixed line and no HUD field to
    // hold it.
    missionPanel(canvas, hud.OnBoxDelivery, "BoxDeliveryPanel", "Delivery", "Deliver the box");

    engine::GameObject& threat = child(canvas, "PoliceThreat", false);
    // On a 1280-wide canvas this spans x 760 to 940, just right of the centred clock, which ends
    // at 750.
    hud::anchor(threat, hud::kTopRight, {-340.0f, -20.0f}, {180.0f, 44.0f});
    hud::tint(threat, hud::kAlertColour);
    hud::text(threat, "Text", "Wanted", hud::kCentre, {0.0f, 0.0f}, {170.0f, 40.0f}, 22);
    hud.PoliceThreat = &threat;

    engine::GameObject& caller = child(canvas, "CallerPanel", false);
    hud::anchor(caller, hud::kTopRight, {-236.0f, -80.0f}, {320.0f, 120.0f});
    hud::tint(caller, hud::kPanelColour);
    hud.CallerPanel = &caller;

    engine::Button& shoot = button(canvas, "ShootBtn");
    hud::caption(shoot, hud::kBottomRight, {-40.0f, 200.0f}, {120.0f, 120.0f}, "Shoot", hud::kAlertColour);
    // The button is hidden through its game object, the same object the HUD keeps as ShootBtn, so
    // activating that brings back the button and its caption together.
    shoot.gameObject().setActive(false);
    hud.ShootBtn = &shoot.gameObject();
}

} // namespace kex::scenes
