/*
 * Runs the checkpoint mission for a vehicle. start takes the counter from the game manager and the
 * list from the registered mission point; update then shows the next checkpoint and the count
 * while the player drives. onTriggerEnter collects checkpoints, turns the arrow to the following
 * one and calls complete after the last, or on a "finalPoint" contact. As in the run on foot, i is
 * both the number taken and the index of the next.
 */
#include "missions/check_points_vehicle.hpp"

#include "kits/vehicles/ai_vehicle.hpp"

#include "game/custom_game_manager.hpp"
#include "game/game_configuration.hpp"
#include "missions/mission_point.hpp"
#include "missions/target_locator.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace kex {

namespace {

// Does nothing when there is no game manager.
void complete() {
    if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
        manager->MissionCompletedFunction();
    }
}

} // namespace

void CheckPointsVehicle::start() {
    if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
        checkPointCounter = manager->checkPointText;
    }
    // In free mode no point is registered: the list stays empty, as the run on foot keeps it.
    MissionPoint* point = MissionPoint::instance.get();
    if (point == nullptr) {
        return;
    }
    aud = point->audMission;
    clp = point->clipMission;
    // Level 2 brings a list and a final point, level 3 a list alone. On other levels the list
    // stays empty, so the counter reads 0/0 and no checkpoint counts.
    if (point->levelNo == 2) {
        checkPoints = point->levelCheckPoints;
        finalPoint = point->VehicleFinalPoint;
    } else if (point->levelNo == 3) {
        checkPoints = point->levelCheckPoints;
    }
}

bool CheckPointsVehicle::playerDrives() const {
    const auto* vehicle = getComponent<kit::AIVehicle>();
    return vehicle != nullptr && vehicle->status == kit::VehicleStatus::Player;
}

void CheckPointsVehicle::update() {
    // The counter text belongs to the manager and is shared, so a vehicle the player is not
    // driving must not write its own count there.
    if (!playerDrives()) {
        return;
    }
    const int count = static_cast<int>(checkPoints.size());
    if (checkPointCounter) {
        checkPointCounter->setText(std::to_string(i) + "/" + std::to_string(count));
    }
    if (i < count) {
        // An entry whose object is gone yields null and is skipped, but i does not move past it.
        if (engine::GameObject* next = checkPoints[static_cast<std::size_t>(i)].get()) {
            next->setActive(true);
        }
    }
}

void CheckPointsVehicle::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& touched = other.gameObject();
    if (touched.compareTag("finalPoint")) {
        complete();
        return;
    }
    // Traffic or a parked vehicle touching a checkpoint leaves it in place for the player.
    if (!touched.compareTag("CheckPointVehicle") || !playerDrives()) {
        return;
    }
    const int count = static_cast<int>(checkPoints.size());
    // Two of the vehicle's colliders in one step take a checkpoint once; a finished run counts no more.
    if (!touched.activeInHierarchy() || i >= count) {
        return;
    }
    touched.setActive(false);
    engine::Object::destroy(touched);
    GameConfiguration::AddCash(kCheckPointCash);
    ++i;
    // i already points at the next one: after the first of three it is 1, so the arrow gets
    // checkPoints[1]; after the third it is 3 and the run completes.
    if (i < count) {
        if (TargetLocator* arrow = TargetLocator::instance.get()) {
            engine::GameObject* next = checkPoints[static_cast<std::size_t>(i)].get();
            // A missing next checkpoint passes a null target with false, so the arrow is not left
            // on the one just taken.
            arrow->setTarget(next ? &next->transform() : nullptr, next != nullptr);
        }
    } else {
        engine::Log::info("Vehicle Check Points Done");
        complete();
    }
}

} // namespace kex
