/*
 * Builds the loot box screen on the gameplay canvas and places the boxes in the world that refer
 * to it. The screen component sits on a full-size root; its panels hang under a separate Screens
 * object, while the open button hangs directly from the root. addLootBoxScreen needs game.canvas
 * to be set, whereas the city is optional. The boxes are added last, each with a trigger collider
 * and a pointer to the finished screen.
 */
#include "frontend/loot_box_screen.hpp"

#include "frontend/loot_box_controller.hpp"
#include "frontend/loot_box_video_binding.hpp"
#include "game/base/profile_keys.hpp"
#include "game/city_map.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

#include <string>

namespace kex::scenes {

namespace {

/// One box of each gift type a few metres from the first mission's spawn point.
void addLootBoxes(GameplayBuild& game, LootBox::LootBoxScreen& screen) {
    using LootBox::GiftType;
    // There may be no city, or the city may have no such spawn point; either way the boxes are
    // placed around the world origin.
    engine::Transform* spawn = game.city != nullptr ? game.city->spawnPoint(0) : nullptr;
    const engine::Vector3 origin = spawn != nullptr ? spawn->position() : engine::Vector3{0.0f, 0.0f, 0.0f};
    struct Box {
        GiftType gift;
        engine::Color colour;
    };
    const Box boxes[] = {{GiftType::DigitalCurrency, {0.3f, 0.8f, 0.3f, 1}},
                         {GiftType::GameWeapon, {0.7f, 0.7f, 0.75f, 1}},
                         {GiftType::GameGrenade, {0.5f, 0.6f, 0.2f, 1}},
                         {GiftType::Health, {0.9f, 0.2f, 0.2f, 1}}};
    // The boxes stand in a row at x offsets -6, -2, 2 and 6. Their triggers are 2 wide, so 2 units
    // stay free between neighbours and no two of them overlap.
    float x = -6.0f;
    for (const Box& b : boxes) {
        engine::GameObject& go =
            engine::GameObject::create("LootBox" + std::to_string(static_cast<int>(b.gift)));
        // Half a unit up and 6 along z from the origin point, which keeps the row off the spawn
        // point itself.
        go.transform().setPosition(origin + engine::Vector3{x, 0.5f, 6.0f});
        x += 4.0f;
        auto& trigger = go.addComponent<engine::BoxCollider>();
        trigger.setIsTrigger(true);
        trigger.setSize({2.0f, 2.0f, 2.0f});
        auto& box = go.addComponent<LootBox::LootBoxController>();
        // Every box carries the data for all four gifts; only this value, the sprite and the
        // object's name differ from one box to the next.
        box.gift = b.gift;
        box.gifts.digitalCurrency = {std::string(ProfileKeys::kDollars), 100, 501};
        box.gifts.weapon = {std::string(ProfileKeys::kPlayerWeapon), 2};
        box.gifts.grenade = {std::string(ProfileKeys::kGrenades), 1, 4};
        box.gifts.health = {"health", 25, 101};
        box.spr_gift = layout::solidSprite("Gift" + std::to_string(static_cast<int>(b.gift)), b.colour);
        // A plain pointer to the shared screen component, which all four boxes use.
        box.looBoxScreen = &screen;
    }
}

} // namespace

/// The loot box screen with its watch-video and no-video panels.
void addLootBoxScreen(GameplayBuild& game) {
    engine::GameObject& lootRoot = child(*game.canvas, "LootBoxScreen");
    // Child anchors are fractions of the parent's rectangle, so the root and Screens must both
    // fill the canvas for the panels to be centred on it.
    hud::stretch(lootRoot);
    auto& loot = lootRoot.addComponent<LootBox::LootBoxScreen>();
    engine::GameObject& screens = child(lootRoot, "Screens", false);
    hud::stretch(screens);
    engine::GameObject& panels = child(screens, "Panels", false);
    hud::screen(panels, {520.0f, 300.0f}, "Loot box");
    engine::GameObject& watch = child(panels, "WatchVideoPanel", false);
    hud::anchor(watch, hud::kCentre, {0.0f, 0.0f}, {480.0f, 120.0f});
    hud::text(watch, "Text", "Watch a video to open the box", hud::kTop, {0.0f, 0.0f}, {460.0f, 40.0f}, 20);
    loot.pnl_WatchVideo = &watch;
    loot.btn_WatchVideo = &button(watch, "WatchVideoButton");
    hud::caption(*loot.btn_WatchVideo, hud::kBottom, {0.0f, 0.0f}, {240.0f, 60.0f}, "Watch video");
    engine::GameObject& noVideo = child(panels, "NoVideoPanel", false);
    hud::anchor(noVideo, hud::kCentre, {0.0f, 0.0f}, {480.0f, 120.0f});
    hud::text(noVideo, "Text", "No video available", hud::kCentre, {0.0f, 0.0f}, {460.0f, 40.0f}, 22);
    loot.pnl_NoVideo = &noVideo;
    // Cancel belongs to the common panel, so it does not depend on which inner panel is shown; OK
    // is a child of the no-video panel and disappears with it.
    loot.btn_Cancel = &button(panels, "CancelButton");
    hud::caption(*loot.btn_Cancel, hud::kBottom, {0.0f, 16.0f}, {200.0f, 50.0f}, "Cancel", hud::kAlertColour);
    loot.btn_OK = &button(noVideo, "OKButton");
    hud::caption(*loot.btn_OK, hud::kBottom, {0.0f, -60.0f}, {200.0f, 50.0f}, "OK");
    engine::GameObject& collect = child(panels, "CollectRewardPanel", false);
    hud::anchor(collect, hud::kCentre, {0.0f, 0.0f}, {480.0f, 160.0f});
    hud::text(collect, "Text", "Your prize", hud::kTop, {0.0f, 0.0f}, {460.0f, 40.0f}, 22);
    engine::GameObject& prize = child(collect, "Prize");
    hud::anchor(prize, hud::kCentre, {0.0f, 14.0f}, {52.0f, 52.0f});
    hud::tint(prize, hud::kGold);
    // Must follow the tint call, which is what adds the image; before it there would be no
    // component to find here.
    loot.img_Prize = prize.getComponent<engine::Image>();
    loot.pnl_CollectReward = &collect;
    loot.btn_CollectReward = &button(collect, "CollectRewardButton");
    hud::caption(*loot.btn_CollectReward, hud::kBottom, {0.0f, 0.0f}, {240.0f, 50.0f}, "Collect");
    lootRoot.addComponent<LootBox::LootBoxVideoBinding>().screen = &loot;
    // Hangs from the root rather than from Screens, so it can be shown while the panels are
    // hidden.
    loot.btn_OpenBox = &button(lootRoot, "OpenBoxButton");
    // Starts 280 units up, 20 above the tank touch pad, which ends at 40 + 220 = 260.
    hud::caption(*loot.btn_OpenBox, hud::kBottomLeft, {40.0f, 280.0f}, {160.0f, 60.0f}, "Open box");
    loot.btn_OpenBox->gameObject().setActive(false);
    addLootBoxes(game, loot);
}

} // namespace kex::scenes
