/*
 * Bursts a wreck into loose physics parts as soon as the component starts. Start passes the
 * configured force and radius to ApplyExplosion, which works in three passes: gather the usable
 * parts, turn them into detached bodies, then push them from one shared point and schedule their
 * destruction.
 */
#include "missions/destroyables.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <algorithm>

namespace kex {

void Destroyables::fields(engine::FieldVisitor& visitor) {
    visitor.field("isExpoloded", isExpoloded);
    visitor.field("upwardsModifier", upwardsModifier);
    visitor.enumeration("forceMode", forceMode, engine::kForceModeNames);
    visitor.field("ForceApplied", ForceApplied);
    visitor.field("Radius", Radius);
}

void Destroyables::start() {
    ApplyExplosion(ForceApplied, Radius);
}

void Destroyables::ApplyExplosion(float force, float radius) {
    // Each live part once: a part listed twice would be blown twice as hard.
    std::vector<engine::GameObject*> parts;
    // The order of BodyParts is kept, so warnings aside, effects appear in list order.
    for (const engine::Ref<engine::GameObject>& ref : BodyParts) {
        engine::GameObject* part = ref.get();
        if (part != nullptr && !part->isDestroying() &&
            std::find(parts.begin(), parts.end(), part) == parts.end()) {
            parts.push_back(part);
        }
    }
    if (parts.empty()) {
        engine::Log::warning("Destroyables: no body parts to blow on " + gameObject().name());
        return;
    }
    for (engine::GameObject* part : parts) {
        // A part that already has a body skips the setup but stays in the list, so it is still
        // pushed below.
        if (part->getComponent<engine::Rigidbody>() != nullptr) {
            continue;
        }
        part->addComponent<engine::Rigidbody>();
        if (ExplosionEffect) {
            engine::instantiate(*ExplosionEffect, part->transform());
        }
        part->transform().setParent(nullptr, true);
        part->addComponent<engine::BoxCollider>();
    }
    // With the wreck's origin at height 5 the blast sits at height 3, so parts level with the
    // origin are thrown upwards.
    const engine::Vector3 blast = transform().position() - engine::Vector3{0.0f, kBlastDepth, 0.0f};
    for (engine::GameObject* part : parts) {
        auto* body = part->getComponent<engine::Rigidbody>();
        // A part without a body is neither pushed nor scheduled for destruction.
        if (body == nullptr) {
            continue;
        }
        body->addExplosionForce(force, blast, radius, upwardsModifier, forceMode);
        engine::Object::destroy(part, kPartLifetime);
    }
}

} // namespace kex
