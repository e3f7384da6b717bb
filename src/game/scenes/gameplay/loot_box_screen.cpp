#include "frontend/loot_box_screen.hpp"

#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"

namespace kex::scenes {

/// The loot box screen with its watch-video and no-video panels.
void addLootBoxScreen(GameplayBuild& game) {
    engine::GameObject& lootRoot = child(*game.canvas, "LootBoxScreen");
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
    loot.btn_Cancel = &button(panels, "CancelButton");
    hud::caption(*loot.btn_Cancel, hud::kBottom, {0.0f, 16.0f}, {200.0f, 50.0f}, "Cancel", hud::kAlertColour);
    loot.btn_OpenBox = &button(lootRoot, "OpenBoxButton");
    hud::caption(*loot.btn_OpenBox, hud::kBottomLeft, {40.0f, 280.0f}, {160.0f, 60.0f}, "Open box");
    loot.btn_OpenBox->gameObject().setActive(false);
}

} // namespace kex::scenes
