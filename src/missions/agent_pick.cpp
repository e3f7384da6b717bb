/*
 * Drives the agent from targetPoint: while it is set, update walks the agent towards it and, once
 * near enough, seats it as a child of that target. Walk and SitInCar set the target; StandOut and
 * StopWhereItIs clear it, which is what stops update from moving the agent again. canWalk, canSit
 * and the animator flags are rewritten by update each frame while a target is set.
 */
#include "missions/agent_pick.hpp"

#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

namespace kex {

void AgentPick::start() {
    Anim = getComponent<engine::Animator>();
    setAnimation(false, false);
}

void AgentPick::setAnimation(bool walk, bool sit) {
    if (engine::Animator* animator = Anim.get()) {
        animator->setBool("Walk", walk);
        animator->setBool("Sit", sit);
    }
}

// With a stop point given, w lasts only until the next update, which sets canWalk from the
// distance.
void AgentPick::Walk(engine::Transform* stopPoint, engine::Transform* sitPoint, bool w) {
    targetPoint = stopPoint;
    seat = sitPoint;
    canWalk = w;
}

void AgentPick::update() {
    engine::Transform* target = targetPoint.get();
    if (target == nullptr) {
        return;
    }
    engine::Transform& self = transform();
    const engine::Vector3 to = target->position();
    if (engine::Vector3::distance(self.position(), to) > kSitDistance) {
        const float dt = engine::Time::deltaTime();
        self.setPosition(engine::Vector3::moveTowards(self.position(), to, dt * kWalkSpeed));
        engine::Vector3 heading = to - self.position();
        heading.y = 0.0f;
        // The heading is flattened to keep the agent upright; with the target exactly above or
        // below nothing is left to look along, so the rotation stays.
        if (heading.sqrMagnitude() > 0.0f) {
            self.setRotation(engine::Quaternion::slerp(
                self.rotation(), engine::Quaternion::lookRotation(heading), kTurnRate * dt));
        }
        canWalk = true;
        canSit = false;
        setAnimation(true, false);
        return;
    }
    canWalk = false;
    canSit = true;
    setAnimation(false, true);
    // The target stays set, so this branch repeats each frame within kSitDistance and puts the
    // agent back on the seat. Without a seat it stays where it stopped walking.
    self.setParent(target, true);
    if (engine::Transform* s = seat.get()) {
        self.setPositionAndRotation(s->position(), s->rotation());
    }
}

// The target is cleared before anything else so that update cannot pull the agent back. With a
// null standPoint the agent is neither moved nor removed, only its target and flags are reset.
void AgentPick::StandOut(engine::Transform* standPoint) {
    targetPoint.reset();
    canWalk = false;
    canSit = false;
    if (standPoint == nullptr) {
        engine::Log::warning("AgentPick: no point to stand out at");
        return;
    }
    engine::Log::info(standPoint->gameObject().name());
    transform().setPositionAndRotation(standPoint->position(), standPoint->rotation());
    transform().setParent(standPoint, true);
    setAnimation(false, false);
    transform().setParent(nullptr, true);
    engine::Object::destroy(gameObject(), kRemoveDelay);
}

void AgentPick::SitInCar(engine::Transform* sitPoint, bool s) {
    canSit = s;
    targetPoint = sitPoint;
}

// Unlike StandOut, this keeps the agent's place and schedules no removal.
void AgentPick::StopWhereItIs() {
    targetPoint.reset();
    canWalk = false;
    canSit = false;
    setAnimation(false, false);
    transform().setParent(nullptr, true);
}

} // namespace kex
