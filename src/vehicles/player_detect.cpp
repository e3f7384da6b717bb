/*
 * Shows a drive button while a collider tagged "Player" is in the trigger, and swaps two lists of
 * objects when the player boards or leaves. Both coroutines follow the same course: fader on, a
 * wait of one second, the swap, a wait of two seconds, fader off.
 */
#include "vehicles/player_detect.hpp"

#include "missions/ui_game_play_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "vehicles/game_ui.hpp"

namespace kex {

namespace {

// The UI instance and its button may each be absent; the call then has no effect.
void showDriveButton(bool show) {
    if (GameUI* ui = GameUI::instance.get()) {
        if (engine::GameObject* button = ui->driveAirplaneBtn.get()) {
            button->setActive(show);
        }
    }
}

void showFader(bool show) {
    if (UIGamePlayManager* hud = UIGamePlayManager::Instance.get()) {
        if (engine::GameObject* fader = hud->fader.get()) {
            fader->setActive(show);
        }
    }
}

// References that resolve to nothing are skipped, so one absent object does not stop the rest of
// the swap.
void setAllActive(const std::vector<engine::NodeReference>& objects, bool active) {
    for (const engine::NodeReference& ref : objects) {
        if (engine::GameObject* go = ref.get()) {
            go->setActive(active);
        }
    }
}

} // namespace

void PlayerDetect::fields(engine::FieldVisitor& visitor) {
    visitor.field("DeactiveObjects", DeactiveObjects);
    visitor.field("ActiveObjects", ActiveObjects);
}

void PlayerDetect::start() {
    engine::Input::setCursorVisible(true);
}

void PlayerDetect::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag("Player")) {
        showDriveButton(true);
    }
}

void PlayerDetect::onTriggerExit(engine::Collider& other) {
    if (other.compareTag("Player")) {
        showDriveButton(false);
    }
}

void PlayerDetect::DriveAirplane() {
    startCoroutine(boarding());
}

void PlayerDetect::GetOffAirplane() {
    startCoroutine(leaving());
}

engine::Coroutine PlayerDetect::boarding() {
    // The button goes at once, without waiting for the player's collider to leave the trigger.
    showDriveButton(false);
    showFader(true);
    co_await engine::seconds(kSwapAfterSeconds);
    // Switching off comes first, so an object named in both lists ends up active.
    setAllActive(DeactiveObjects, false);
    setAllActive(ActiveObjects, true);
    co_await engine::seconds(kRevealAfterSeconds);
    showFader(false);
}

engine::Coroutine PlayerDetect::leaving() {
    showFader(true);
    co_await engine::seconds(kSwapAfterSeconds);
    setAllActive(ActiveObjects, false);
    // The flying object (the airplane the player sat in) comes back to the stand, so it can be boarded
    // again; without one there is nothing to put back.
    if (ActiveObjects.size() < 2 || ActiveObjects[1].get() == nullptr) {
        engine::Log::warning("PlayerDetect: \"" + gameObject().name() +
                             "\" has fewer than two active objects; nothing is put back at the stand");
    } else {
        // Index 1 is the second entry. It is moved after being switched off and before the fader
        // lifts; only its position is set, so it keeps the rotation it had.
        ActiveObjects[1].get()->transform().setPosition(transform().position());
    }
    setAllActive(DeactiveObjects, true);
    co_await engine::seconds(kRevealAfterSeconds);
    showFader(false);
}

} // namespace kex
