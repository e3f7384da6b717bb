#include "frontend/loot_box_screen.hpp"

#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"

namespace kex::scenes {

/// The loot box screen with its watch-video and no-video panels.
void addLootBoxScreen(GameplayBuild& game) {
    engine::GameObject& lootRoot = child(*game.canvas, "LootBoxScreen");
    auto& loot = lootRoot.addComponent<LootBox::LootBoxScreen>();
    engine::GameObject& screens = child(lootRoot, "Screens", false);
    engine::GameObject& panels = child(screens, "Panels", false);
    engine::GameObject& watch = child(panels, "WatchVideoPanel", false);
    loot.pnl_WatchVideo = &watch;
    loot.btn_WatchVideo = &button(watch, "WatchVideoButton");
    engine::GameObject& noVideo = child(panels, "NoVideoPanel", false);
    loot.pnl_NoVideo = &noVideo;
    loot.btn_Cancel = &button(panels, "CancelButton");
    loot.btn_OpenBox = &button(lootRoot, "OpenBoxButton");
    loot.btn_OpenBox->gameObject().setActive(false);
}

} // namespace kex::scenes
