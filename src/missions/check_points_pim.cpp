/*
 * Runs the checkpoint mission on foot. start fetches the counter and schedules lookUpMissionPoint,
 * which copies the list and sets m_listKnown; until then update does nothing. After that update
 * shows the next checkpoint and onTriggerEnter collects it. The two meet in i, which is both the
 * number collected and the index of the next checkpoint. A police car contact ends the game apart
 * from all this.
 */
#include "missions/check_points_pim.hpp"

#include "game/custom_game_manager.hpp"
#include "game/game_configuration.hpp"
#include "missions/mission_point.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace kex {

void CheckPointsPim::start() {
    if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
        checkPointCounter = manager->checkPointText;
    }
    invoke([this] { lookUpMissionPoint(); }, kLookUpDelay);
}

void CheckPointsPim::lookUpMissionPoint() {
    // The running mission's point is the one shown: the others' roots are hidden in mission mode.
    MissionPoint* point = engine::findObjectOfType<MissionPoint>();
    // With no point found m_listKnown stays false for good, as the lookup runs once, and update
    // never writes the counter.
    if (!point) {
        return;
    }
    aud = point->audMission;
    clp = point->clipMission;
    checkPoints = point->levelCheckPoints;
    m_listKnown = true;
    engine::Log::info("jsdjlkamsdl");
}

void CheckPointsPim::update() {
    if (!m_listKnown) {
        return;
    }
    const int count = static_cast<int>(checkPoints.size());
    // Only the object tagged "Player" writes the counter text; the checkpoints below are shown
    // whatever the tag.
    if (gameObject().compareTag("Player") && checkPointCounter) {
        checkPointCounter->setText(std::to_string(i) + "/" + std::to_string(count));
    }
    // Raising i in onTriggerEnter is enough to reveal the next checkpoint, since this runs each
    // frame. At i == count nothing is left to show, and the test keeps the index in range.
    if (i < count) {
        if (engine::GameObject* next = checkPoints[static_cast<std::size_t>(i)].get()) {
            next->setActive(true);
        }
    }
}

void CheckPointsPim::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& checkPoint = other.gameObject();
    if (!checkPoint.compareTag("CheckPoint")) {
        return;
    }
    // Before the lookup, or with an empty list, count is 0, so the test below turns every touch
    // away and an empty run never completes.
    const int count = static_cast<int>(checkPoints.size());
    // A checkpoint already taken this step (touched by a second of the player's colliders) is hidden;
    // once the run is done nothing more counts, so the counter stays at its total.
    if (!checkPoint.activeInHierarchy() || i >= count) {
        return;
    }
    checkPoint.setActive(false);
    engine::Object::destroy(checkPoint);
    GameConfiguration::AddCash(kCheckPointCash);
    if (collectStuff) {
        collectStuff->setActive(true);
        invoke(
            [this] {
                // Tested again because the effect may have been destroyed during the delay.
                if (collectStuff) {
                    collectStuff->setActive(false);
                }
            },
            kCollectShown);
    }
    ++i;
    engine::Log::info(std::to_string(i));
    // With three checkpoints the third touch raises i from 2 to 3 and completes the mission; later
    // touches stop at the i >= count test, so this happens once.
    if (i == count) {
        engine::Log::info("Check Points Done");
        if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
            manager->MissionCompletedFunction();
        }
    }
}

// Does not look at i or m_listKnown, so an arrest can come before the list is read or after the
// run is done.
void CheckPointsPim::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag("PoliceCarPim")) {
        return;
    }
    if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
        manager->GameOverArrested();
    }
    engine::Log::info("Level Failed U r Arrested");
}

} // namespace kex
