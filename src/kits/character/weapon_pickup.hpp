#pragma once

#include "platform/component.hpp"

namespace engine {
class Collider;
}

namespace kit {

/// A weapon lying in the world, beside its trigger collider: a character with a WeaponCollector that
/// walks into the trigger picks it up (WeaponCollector::pickUp). Switched off while held.
class WeaponPickup : public engine::Behaviour {
    ENGINE_COMPONENT(WeaponPickup)
  public:
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace kit
