/*
 * Keeps a fighter's three hit colliders and its player-is-near flag up to date. Trigger events set
 * and clear the flag by tag, while the six handlers all go through one helper that switches a
 * collider and logs. Nothing here times a blow: a collider that was switched on stays on until its
 * own disable handler is called.
 */
#include "ai/fightwith_player.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"

namespace kex {

namespace {

// The log line is written even when the collider is unset, so it shows that the handler ran, not
// that a collider changed.
void switchCollider(const engine::Ref<engine::Collider>& collider, bool on, const char* line) {
    if (engine::Collider* c = collider.get()) {
        c->setEnabled(on);
    }
    engine::Log::info(line);
}

} // namespace

void FightwithPlayer::start() {
    if (!Player) {
        Player = engine::GameObject::findWithTag("Player");
    }
}

void FightwithPlayer::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag("Player")) {
        isClosed = true;
    }
}

void FightwithPlayer::onTriggerExit(engine::Collider& other) {
    if (other.compareTag("Player")) {
        isClosed = false;
    }
}

void FightwithPlayer::EnableLeftCollider() {
    switchCollider(leftHandCollider, true, "Enable Left Hand Collider");
}

void FightwithPlayer::EnableRightCollider() {
    switchCollider(rightHandCollider, true, "Enable Right Hand Collider");
}

void FightwithPlayer::EnableLegCollider() {
    switchCollider(RightlegCollider, true, "Enable leg Hand Collider");
}

void FightwithPlayer::disbleLeftCollider() {
    switchCollider(leftHandCollider, false, "Disable Left Hand Collider");
}

void FightwithPlayer::disableRightCollider() {
    switchCollider(rightHandCollider, false, "Disable Right Hand Collider");
}

void FightwithPlayer::disableLegCollider() {
    switchCollider(RightlegCollider, false, "Disable Leg Collider");
}

} // namespace kex
