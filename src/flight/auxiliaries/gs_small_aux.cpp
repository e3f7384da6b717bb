/*
 * Three small per-node behaviours that share no state: one sets its node's height from a viewer's,
 * one drives a particle emission rate from an aircraft's throttle, and one pins its node to its
 * starting local position. Each takes its references and starting values in start(), and its
 * update or physics step relies on them.
 */
#include "flight/auxiliaries/gs_small_aux.hpp"

#include "flight/g_aircraft.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace kex {

void GSAreaHeight::fields(engine::FieldVisitor& visitor) {
    visitor.field("baseHeight", baseHeight);
    visitor.field("coefHeight", coefHeight);
    visitor.field("viewer", viewerNode);
}

void GSAreaHeight::start() {
    // The node's height at start replaces any baseHeight that fields() has set.
    baseHeight = gameObject().transform().position().y;
    // A viewer already assigned in code wins over the path in viewerNode.
    if (!viewer) {
        viewer = viewerNode.get();
    }
}

void GSAreaHeight::update() {
    const engine::GameObject* v = viewer.get();
    if (v == nullptr) {
        return;
    }
    engine::Transform& t = gameObject().transform();
    // Read afresh each frame, so x and z keep whatever else moved the node; only y is replaced.
    position = t.position();
    const float vy = v->transform().position().y;
    // With baseHeight 10 and coefHeight 0.01, a viewer at 1010 puts the node at 20. Both branches
    // meet at baseHeight, so there is no jump as the viewer crosses it.
    position.y = vy > baseHeight ? baseHeight + (vy - baseHeight) * coefHeight : baseHeight;
    t.setPosition(position);
}

void GSParticleAux::fields(engine::FieldVisitor& visitor) {
    visitor.field("gAircraft", gAircraftNode);
}

void GSParticleAux::start() {
    if (engine::GameObject* named = gAircraftNode.get()) {
        // A named node without a GAircraft leaves the reference empty, so the search below still
        // runs.
        gAircraft = named->getComponent<GAircraft>();
    }
    if (!gAircraft) {
        gAircraft = GAircraft::findGAircraft(&gameObject(), 29);
    }
}

void GSParticleAux::update() {
    const GAircraft* a = gAircraft.get();
    engine::ParticleSystem* particles = gameObject().getComponent<engine::ParticleSystem>();
    if (a == nullptr || particles == nullptr) {
        return;
    }
    // A throttle output of 0.456 gives 45: the fraction is dropped, not rounded.
    particles->emission().rateOverTime = std::floor(a->inputThrottle_output * 100.0f);
}

void GSRotorBreakAux::fields(engine::FieldVisitor& visitor) {
    visitor.field("startLocalPosition", startLocalPosition);
    visitor.field("debugMessagesEnabled", debugMessagesEnabled);
    visitor.field("parentGAircraft", parentGAircraftNode);
}

void GSRotorBreakAux::start() {
    startLocalPosition = gameObject().transform().localPosition();
    // Unlike GSParticleAux, an aircraft already assigned is kept even when a node is named.
    if (engine::GameObject* named = parentGAircraftNode.get(); named != nullptr && !parentGAircraft) {
        parentGAircraft = named->getComponent<GAircraft>();
    }
    if (!parentGAircraft) {
        parentGAircraft = GAircraft::findGAircraft(&gameObject(), 99);
    }
}

void GSRotorBreakAux::fixedUpdate() {
    gameObject().transform().setLocalPosition(startLocalPosition);
    if (engine::Rigidbody* body = gameObject().getComponent<engine::Rigidbody>()) {
        // Restoring the position alone would leave the body its speed, and it would drift off
        // again in the next step. Rotation is not touched here.
        body->setVelocity({});
    }
}

void GSRotorBreakAux::debugLine(const char* text) const {
    if (!debugMessagesEnabled) {
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, engine::Time::time());
    // to_chars writes no terminating zero, so the text is bounded by r.ptr. The shortest form of a
    // float or double fits in 32 characters, so the call cannot run out of room.
    engine::Log::info(std::string(text) + " " + std::string(buf, r.ptr));
}

void GSRotorBreakAux::onCollisionEnter(const engine::Collision& /*collision*/) {
    debugLine("rotor empieza colision");
}
void GSRotorBreakAux::onCollisionStay(const engine::Collision& /*collision*/) {
    debugLine("rotor sigue colisionando");
}
void GSRotorBreakAux::onCollisionExit(const engine::Collision& /*collision*/) {
    debugLine("rotor deja de colisionar");
}

} // namespace kex
