/*
 * Offers a mission while the player stands in a trigger. Entering shows the manager's offer panel
 * and leaving hides it, while DisableSelf withdraws the point. The panel belongs to the
 * CustomGameManager, so all points share it.
 */
#include "missions/mission_point.hpp"

#include "kits/minimap/minimap_marker.hpp"

#include "game/custom_game_manager.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/registry.hpp"

namespace kex {

namespace {

// Gives null when either the manager or its panel is gone, and callers then skip the panel.
engine::GameObject* offerPanel() {
    CustomGameManager* manager = CustomGameManager::Instance.get();
    return manager ? manager->MissionHandlerPanel.get() : nullptr;
}

} // namespace

void MissionPoint::fields(engine::FieldVisitor& visitor) {
    visitor.field("enemyCount", enemyCount);
    visitor.field("totalGameTime", totalGameTime);
    visitor.field("levelNo", levelNo);
    visitor.field("isCheckCount", isCheckCount);
    visitor.enumeration("typeOfLevel", typeOfLevel, GameDreln::kLevelTypeNames);
}

void MissionPoint::onEnable() {
    // A point enabled while another is registered does not replace it.
    if (!instance) {
        instance = this;
    }
}

void MissionPoint::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) {
        return;
    }
    if (engine::GameObject* panel = offerPanel()) {
        panel->setActive(true);
    }
    // onTriggerExit does not turn the marker back on.
    if (auto* marker = getComponent<kit::MinimapMarker>()) {
        marker->isActive = false;
    }
}

void MissionPoint::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) {
        return;
    }
    if (engine::GameObject* panel = offerPanel()) {
        panel->setActive(false);
    }
}

// Touches just the marker child and the trigger; an offer panel already open stays as it is.
void MissionPoint::DisableSelf() {
    if (gameObject().childCount() > 0) {
        gameObject().child(0)->setActive(false);
    }
    if (auto* trigger = getComponent<engine::SphereCollider>()) {
        trigger->setEnabled(false);
    }
}

} // namespace kex
