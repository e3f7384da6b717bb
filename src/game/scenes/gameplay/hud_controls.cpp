/*
 * Adds the interactive and mission-dependent parts of the HUD to the canvas that addHudCanvas
 * stored in game.canvas. Both game.manager and game.canvas are dereferenced unchecked, so they
 * must be set first. Each element is laid out with the hud helpers and then handed to
 * CustomGameManager, by field or by setter. The objective bar also gets a ShowObjective component
 * that holds the mission lines.
 */
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/ui_mission_screens.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <string>

namespace kex::scenes {

namespace {

/// The objective of each mission, by mission number.
constexpr std::array<const char*, CustomGameManager::kMissionCount> kObjectives{{
    "Drive through the checkpoint before anyone else.",
    "Run to the checkpoint on foot.",
    "Drive through all three checkpoints in order.",
    "Pick up the passenger and drive them to the marker.",
    "Deliver the box to the marker.",
    "Pick up the agent and drop them at the safe house.",
    "Take out the gang.",
    "Destroy the enemy bases.",
    "Kill them all.",
}};

} // namespace

/// The checkpoint counter, the action button, the inventory, the loading overlay, the tank controls and
/// the mission objective.
void addHudControls(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& canvas = *game.canvas;

    engine::GameObject& counter = child(canvas, "CheckPointCounter", false);
    // Sits 8 units under the clock, which ends 16 + 44 = 60 below the top edge.
    hud::anchor(counter, hud::kTop, {0.0f, -68.0f}, {220.0f, 40.0f});
    hud::tint(counter, hud::kChipColour);
    manager.checkPointText = &hud::text(counter, "CheckPointText", "", hud::kCentre, {0.0f, 0.0f},
                                        {210.0f, 36.0f}, 22, hud::kGold);
    manager.checkCountershow = &counter;

    engine::Button& action = button(canvas, "ActionButton");
    hud::caption(action, hud::kBottomRight, {-40.0f, 40.0f}, {140.0f, 140.0f}, "Action");
    manager.actionBtn = &action.gameObject();
    manager.actionBtn->setActive(false);

    engine::GameObject& inventory = child(canvas, "Inventory", false);
    hud::screen(inventory, {760.0f, 480.0f}, "Inventory");
    manager.inventoryUI = &inventory;

    engine::GameObject& loading = child(canvas, "LoadingOverlay", false);
    // The overlay has to fill its parent, since the nearly opaque tint below is what covers the
    // rest of the screen.
    hud::stretch(loading);
    hud::tint(loading, {0.0f, 0.0f, 0.0f, 0.9f});
    hud::text(loading, "Text", "Loading...", hud::kCentre, {0.0f, 0.0f}, {400.0f, 60.0f}, 36);
    manager.setLoading(&loading);

    engine::GameObject& pad = child(canvas, "TankTouchPad", false);
    hud::anchor(pad, hud::kBottomLeft, {40.0f, 40.0f}, {220.0f, 220.0f});
    hud::tint(pad, hud::kChipColour);
    engine::GameObject& tankShoot = child(canvas, "TankShootButton", false);
    // Its right edge is 200 units from the screen's, clear of the action button, which takes up 40
    // to 180.
    hud::anchor(tankShoot, hud::kBottomRight, {-200.0f, 40.0f}, {120.0f, 120.0f});
    hud::tint(tankShoot, hud::kAlertColour);
    manager.setTankControls(&pad, &tankShoot);

    engine::GameObject& objective = child(canvas, "MissionObjective", false);
    hud::anchor(objective, hud::kBottom, {0.0f, 24.0f}, {640.0f, 48.0f});
    hud::tint(objective, hud::kChipColour);
    auto& show = objective.addComponent<ShowObjective>();
    // The two texts split the 640-unit bar: this one covers 640 / 2 - 50 - 260 = 10 to 530, and
    // the reward covers 530 to 630.
    show.myText =
        &hud::text(objective, "ObjectiveText", "", hud::kCentre, {-50.0f, 0.0f}, {520.0f, 44.0f}, 20);
    show.rewardText = &hud::text(objective, "RewardText", "", hud::kBottomRight, {-10.0f, 4.0f},
                                 {100.0f, 40.0f}, 22, hud::kGold);
    // Lines are appended in table order, so their position in message follows the mission order.
    // The table is sized by kMissionCount: raising that count without adding a line leaves a null
    // pointer at the end, which would be passed on here.
    for (const char* line : kObjectives) {
        show.message.emplace_back(line);
    }
    manager.setMissionObjectiveText(&objective);
}

} // namespace kex::scenes
