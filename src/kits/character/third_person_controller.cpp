/*
 * Turns the player's input into a velocity for the CharacterMover, relative to where the camera
 * looks, and carries out the player's death. update() runs the Health step first; after that, when
 * there is a mover, it gets a move call each frame, a zero one if the player is dead or the input
 * is not live. heading() supplies the forward direction on the ground, from which the sideways one
 * is derived.
 */
#include "kits/character/third_person_controller.hpp"

#include "kits/character/character_events.hpp"
#include "kits/character/character_mover.hpp"
#include "kits/character/third_person_camera.hpp"
#include "kits/character/third_person_input.hpp"

#include "platform/animation/animator.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <cmath>

namespace kit {

using engine::Vector3;

void ThirdPersonController::fields(engine::FieldVisitor& visitor) {
    Health::fields(visitor);
    visitor.field("walkSpeed", walkSpeed);
    visitor.field("runSpeed", runSpeed);
    visitor.field("cameraRig", cameraRig);
}

// Both kinds of listener are told before the input is locked and the trigger is set, so they run
// ahead of this death's own effects.
void ThirdPersonController::died() {
    engine::Log::info("PlayerDead");
    if (CharacterEvents* events = CharacterEventHub::of(*this)) {
        events->playerDied(*this);
    }
    tellDeathListeners();
    // The kit's own death events: the dead player takes no more input and falls.
    if (auto* input = getComponent<ThirdPersonInput>()) {
        input->inputLocked = true;
    }
    if (auto* animator = getComponent<engine::Animator>();
        animator != nullptr && animator->hasParameter("Dead")) {
        animator->setTrigger("Dead");
    }
}

// The scene is searched only when cameraRig is empty. A rig that is set but has no
// ThirdPersonCamera with a pivot is followed through its own transform.
Vector3 ThirdPersonController::heading() const {
    const engine::Transform* from = nullptr;
    if (engine::GameObject* rig = cameraRig.get()) {
        from = &rig->transform();
        if (const auto* cam = rig->getComponent<ThirdPersonCamera>();
            cam != nullptr && cam->pivot() != nullptr) {
            from = cam->pivot();
        }
    } else if (const auto* cam = engine::findObjectOfType<ThirdPersonCamera>();
               cam != nullptr && cam->pivot()) {
        from = cam->pivot();
    }
    Vector3 f = from != nullptr ? from->forward() : transform().forward();
    // Height is dropped before normalizing, so the camera's pitch does not slow the walk.
    f.y = 0;
    // Looking straight down leaves no heading: the player's own facing stands in.
    if (f.magnitude() < 1e-3f) {
        f = transform().forward();
        f.y = 0;
    }
    // World +Z is the last resort when the character too points straight up or down, so the result
    // has length 1 in that case as well.
    return f.magnitude() < 1e-3f ? Vector3{0, 0, 1} : f.normalized();
}

void ThirdPersonController::stop() {
    if (auto* mover = getComponent<CharacterMover>()) {
        mover->move({}, false, false);
    }
}

// update() no longer runs once this is disabled, so the last move asked for has to be replaced by
// a zero one here.
void ThirdPersonController::onDisable() {
    stop();
}

void ThirdPersonController::update() {
    Health::update();
    auto* mover = getComponent<CharacterMover>();
    if (mover == nullptr) {
        return;
    }
    const auto* input = getComponent<ThirdPersonInput>();
    if (isDead || input == nullptr || !input->live()) {
        mover->move({}, false, false);
        return;
    }
    const Vector3 forward = heading();
    // The engine's right is forward turned a quarter to the right about up.
    const Vector3 right{forward.z, 0, -forward.x};
    Vector3 stick = forward * input->vertical() + right * input->horizontal();
    // Both axes at 1 give a length of about 1.41, which is cut to 1 so that diagonals are no
    // faster. Shorter tilts keep their length: 0.5 at a walkSpeed of 2 moves at 1 m/s.
    if (stick.magnitude() > 1.0f) {
        stick = stick.normalized();
    }
    const float speed = input->run() ? runSpeed : walkSpeed;
    mover->move(stick * (std::isfinite(speed) ? speed : 0.0f), input->crouch(), input->jump());
}

} // namespace kit
