#pragma once

#include "kits/character/character_mover.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"

namespace kextest {

/// A person's walking body on go (header only, so benchmarks build it too): a 1.8 m capsule standing on
/// the object's origin, a 70 kg body and the character mover.
inline void addWalkerBody(engine::GameObject& go) {
    auto& capsule = go.addComponent<engine::CapsuleCollider>();
    capsule.setRadius(0.3f);
    capsule.setHeight(1.8f);
    capsule.setCenter({0, 0.9f, 0});
    go.addComponent<engine::Rigidbody>().setMass(70.0f);
    go.addComponent<kit::CharacterMover>();
}

} // namespace kextest
