#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The checkpoint counter, the action button, the inventory, the loading overlay, the tank controls and
/// the mission objective.
void addHudControls(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& canvas = *game.canvas;
    engine::GameObject& counter = child(canvas, "CheckPointCounter", false);
    manager.checkPointText = &label(counter, "CheckPointText", "");
    manager.checkCountershow = &counter;
    manager.actionBtn = &button(canvas, "ActionButton").gameObject();
    manager.actionBtn->setActive(false);
    manager.inventoryUI = &child(canvas, "Inventory", false);
    manager.setLoading(&child(canvas, "LoadingOverlay", false));
    manager.setTankControls(&child(canvas, "TankTouchPad", false), &child(canvas, "TankShootButton", false));
    manager.setMissionObjectiveText(&child(canvas, "MissionObjective", false));
}

} // namespace kex::scenes
