/*
 * Keeps a character wandering between random points and turns it into a ragdoll when a fast
 * vehicle hits it. Each frame, update() gives the agent a new goal once it has nearly stopped;
 * moving the body is left to the other components. runOver() ends this for good: it sets m_fallen,
 * shuts down whatever else drives the body, and only then frees the bones.
 */
#include "ai/free_roaming_ai.hpp"

#include "kits/character/character_mover.hpp"
#include "kits/navigation/nav_mesh.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"

#include "ai/ai_character_control.hpp"
#include "ai/ai_controller.hpp"
#include "platform/animation/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <string>

namespace kex {

void FreeRoamingAI::fields(engine::FieldVisitor& visitor) {
    visitor.field("boundsSize", bounds.boundsSize);
}

void FreeRoamingAI::start() {
    agent = gameObject().getComponentInChildren<kit::NavMeshAgent>();
    character = getComponent<AiController>();
    if (agent != nullptr) {
        agent->updatePosition = true;
        agent->updateRotation = false;
    }
}

void FreeRoamingAI::update() {
    // Waiting out a pending path matters because an agent that has no path yet may look idle, and
    // would be given another random goal every frame.
    if (m_fallen || agent == nullptr || !agent->enabled() || agent->pathPending()) {
        return;
    }
    MuckAbout();
}

// A desired speed under 0.1 covers both arriving and having nowhere to go, so a goal that leads to
// no movement is replaced too.
void FreeRoamingAI::MuckAbout() {
    if (agent != nullptr && agent->desiredVelocity().magnitude() < 0.1f) {
        agent->setDestination(GetRandomTargetPoint());
    }
}

engine::Vector3 FreeRoamingAI::GetRandomTargetPoint() {
    return bounds.GetRandomTargetPoint(kit::NavMesh::of(gameObject().scene()), transform().position());
}

void FreeRoamingAI::onCollisionEnter(const engine::Collision& collision) {
    if (m_fallen || collision.collider == nullptr || !collision.collider->compareTag("Vehicle") ||
        collision.rigidbody == nullptr) {
        return;
    }
    // Measures the vehicle's own speed, not the closing speed, so walking into a parked car does
    // no harm.
    if (collision.rigidbody->velocity().magnitude() > kRunOverSpeed) {
        runOver();
    }
}

void FreeRoamingAI::warn(const char* missing) {
    engine::Log::warning("'" + gameObject().name() + "' was run over without " + missing);
}

void FreeRoamingAI::runOver() {
    if (m_fallen) {
        return;
    }
    m_fallen = true;
    // That component has its own death by vehicle, so it is removed to leave a single one in
    // charge of the body.
    if (auto* civilian = getComponent<AICharacterControl>()) {
        engine::Object::destroy(civilian);
    }
    // The outer body and collider give way so that they do not fight the bones. A missing part
    // only logs a warning, and the fall carries on.
    if (auto* body = getComponent<engine::Rigidbody>()) {
        body->setIsKinematic(true);
    } else {
        warn("a rigid body");
    }
    if (auto* collider = getComponent<engine::Collider>()) {
        collider->setIsTrigger(true);
    } else {
        warn("a collider");
    }
    if (auto* animator = getComponent<engine::Animator>()) {
        animator->setEnabled(false);
    } else {
        warn("an animator");
    }
    if (agent != nullptr) {
        engine::Object::destroy(agent);
        agent = nullptr;
    }
    if (auto* mover = getComponent<kit::CharacterMover>()) {
        mover->setEnabled(false);
    } else {
        warn("a character mover");
    }
    // The controller would walk a body that has no agent left.
    if (character != nullptr) {
        character->setEnabled(false);
    }
    // Comes after the animator is off, which would otherwise go on posing the bones that physics
    // now moves.
    DisableRagdoll(true);
    auto* source = getComponent<engine::AudioSource>();
    if (source == nullptr) {
        warn("an audio source");
    } else if (deathSoundClips.empty()) {
        warn("deathSoundClips");
    } else {
        source->playOneShot(deathSoundClips[static_cast<std::size_t>(
            engine::Random::range(0, static_cast<int>(deathSoundClips.size())))]);
    }
    engine::Object::destroy(gameObject(), kBodySeconds);
}

// Works opposite to its name: true frees the bones and enables their colliders, false makes them
// kinematic and disables the colliders. Without playerRoot it does nothing.
void FreeRoamingAI::DisableRagdoll(bool active) {
    if (!playerRoot) {
        return;
    }
    const engine::GameObject& root = playerRoot->gameObject();
    for (engine::Rigidbody* body : root.getComponentsInChildren<engine::Rigidbody>(true)) {
        body->setIsKinematic(!active);
    }
    for (engine::Collider* collider : root.getComponentsInChildren<engine::Collider>(true)) {
        collider->setEnabled(active);
    }
}

} // namespace kex
