/*
 * Scripts the pick-up and drop-off of passenger missions when the player's vehicle enters a
 * trigger. MissionStartScript runs steps chosen by the current mission number, fixes itself to the
 * vehicle's attachment point and reveals that mission's end object. MissionEndScript then places
 * the delivered passengers and, after a delay, completes the mission. Both run as coroutines and
 * look the manager up again after each wait, since it may be gone by then.
 */
#include "missions/passenger_scripts.hpp"

#include "kits/vehicles/ai_vehicle.hpp"

#include "game/custom_game_manager.hpp"
#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/transform.hpp"

namespace kex {

namespace {

void show(const engine::Ref<engine::GameObject>& go) {
    if (go) {
        go->setActive(true);
    }
}

// A mission number outside the list gives null, which show ignores.
engine::GameObject* missionEndObject(CustomGameManager& manager, int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= manager.MissionEndObject.size()) {
        return nullptr;
    }
    return manager.MissionEndObject[static_cast<std::size_t>(n)].get();
}

} // namespace

// The tag is tested on the collider's own object, while the AIVehicle may sit on a parent. A
// vehicle counts only while its status is Player, so traffic passing through sets nothing off.
bool isPlayersVehicle(const engine::GameObject& go) {
    if (!go.compareTag("Vehicle")) {
        return false;
    }
    const auto* vehicle = go.getComponentInParent<kit::AIVehicle>();
    return vehicle != nullptr && vehicle->status == kit::VehicleStatus::Player;
}

void MissionStartScript::onTriggerEnter(engine::Collider& other) {
    if (!isPlayersVehicle(other.gameObject())) {
        return;
    }
    // Numbers 0, 2 and 3 have steps of their own; others up to 7 only write a log line.
    const int n = CustomGameManager::currentMissionNumber;
    if (n > 7) {
        return;
    }
    startCoroutine(entrySteps(n));
}

// Moves to the object tagged "Parent" before becoming its child, so the marker then travels with
// it. Without such an object it stays where it is.
void MissionStartScript::attach() {
    engine::GameObject* parent = engine::GameObject::findWithTag("Parent");
    if (parent == nullptr) {
        return;
    }
    transform().setPosition(parent->transform().position());
    transform().setParent(&parent->transform(), true);
}

void MissionStartScript::switchTriggerOff() {
    if (auto* trigger = getComponent<engine::SphereCollider>()) {
        trigger->setEnabled(false);
    }
}

// The mission number is taken by value, so a change of the current mission during a wait does not
// switch the end object shown.
engine::Coroutine MissionStartScript::entrySteps(int n) {
    CustomGameManager* manager = CustomGameManager::Instance.get();
    if (manager == nullptr) {
        co_return;
    }
    switch (n) {
    case 0:
        show(manager->ShowHidePanel);
        attach();
        switchTriggerOff();
        co_await engine::nextFrame();
        if (CustomGameManager* m = CustomGameManager::Instance.get()) {
            show(missionEndObject(*m, n));
        }
        break;
    case 2:
        attach();
        switchTriggerOff();
        co_await engine::nextFrame();
        engine::Log::info("THIS MISSION IS EXECUTING");
        if (CustomGameManager* m = CustomGameManager::Instance.get()) {
            show(missionEndObject(*m, n));
        }
        break;
    case 3: {
        engine::GameObject* group = Girls.get();
        // Too few children only costs the walk animation; the boarding steps below still run.
        if (group == nullptr || group->childCount() < 3) {
            engine::Log::warning("MissionStartScript: fewer than three passengers to walk");
        } else {
            for (int c = 0; c < 3; ++c) {
                if (auto* animator = group->child(c)->getComponent<engine::Animator>()) {
                    animator->play("Walk");
                }
            }
        }
        // From here update moves the group towards this object, during the delay below.
        SitGirls = true;
        show(missionEndObject(*manager, n));
        co_await engine::seconds(kBoardingDelay);
        if (CustomGameManager* m = CustomGameManager::Instance.get()) {
            show(m->ShowHidePanel);
        }
        attach();
        // Switching the object off also ends the walking done in update. No wait follows, so the
        // remaining steps finish in the same run.
        gameObject().setActive(false);
        switchTriggerOff();
        engine::Log::info("Mission 3 is Executing");
        break;
    }
    default:
        engine::Log::info("Do Noting");
        break;
    }
}

void MissionStartScript::update() {
    if (!SitGirls || !Girls) {
        return;
    }
    engine::Transform& group = Girls->transform();
    // The target is read afresh on each call, and moveTowards stops there without overshooting.
    // The step is a fixed distance per call.
    group.setPosition(engine::Vector3::moveTowards(group.position(), transform().position(), kWalkStep));
}

void MissionEndScript::onTriggerEnter(engine::Collider& other) {
    if (!isPlayersVehicle(other.gameObject())) {
        return;
    }
    startCoroutine(entrySteps());
}

engine::Coroutine MissionEndScript::entrySteps() {
    if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
        show(manager->ShowHidePanel);
    }
    engine::GameObject* drop = engine::GameObject::findWithTag("Drop");
    // Mission 3 creates a new group at the drop point, whereas other missions move the existing
    // "FirstAid" object there. If the needed objects are missing, nothing is placed but the
    // mission still completes.
    if (CustomGameManager::currentMissionNumber == 3) {
        if (drop != nullptr && girls) {
            engine::instantiate(*girls, drop->transform().position());
        }
    } else if (engine::GameObject* firstAid = engine::GameObject::findWithTag("FirstAid");
               firstAid != nullptr && drop != nullptr) {
        firstAid->transform().setPosition(drop->transform().position());
    }
    co_await engine::seconds(kCompletionDelay);
    if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
        manager->MissionCompletedFunction();
    }
}

} // namespace kex
