/*
 * Runs the bike mission from trigger contacts. start copies the points from the registered mission
 * point, and onTriggerEnter then sorts each contact by tag and acts only while playerRides holds.
 * The drop point and load stored by start are what a pick makes visible.
 */
#include "missions/bike_pick_drop.hpp"

#include "kits/vehicles/ai_vehicle.hpp"

#include "game/custom_game_manager.hpp"
#include "missions/mission_point.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"

namespace kex {

void BikePickDrop::start() {
    // In free mode, or with another mission's point registered, the run has no points: "pick" shows
    // nothing.
    const MissionPoint* point = MissionPoint::instance.get();
    if (point == nullptr || point->levelNo != kBikeLevel) {
        return;
    }
    pickPoint = point->pickForBike;
    dropPoint = point->dropForBike;
    pickedObject = point->pickedObj;
}

// Read afresh at each contact, so getting on or off the bike counts from the next touch.
bool BikePickDrop::playerRides() const {
    const auto* vehicle = getComponent<kit::AIVehicle>();
    return vehicle != nullptr && vehicle->status == kit::VehicleStatus::Player;
}

void BikePickDrop::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& touched = other.gameObject();
    if (touched.compareTag("pick")) {
        // Returning before the pick-up is hidden leaves it there for a later touch by the player.
        if (!playerRides()) {
            return;
        }
        // Hides the object actually touched, not the stored pickPoint; a drop point or load that
        // is not set is skipped below.
        touched.setActive(false);
        if (engine::GameObject* drop = dropPoint.get()) {
            drop->setActive(true);
        }
        if (engine::GameObject* load = pickedObject.get()) {
            load->setActive(true);
        }
    } else if (touched.compareTag("drop")) {
        if (!playerRides()) {
            return;
        }
        if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
            manager->MissionCompletedFunction();
        }
    }
}

} // namespace kex
