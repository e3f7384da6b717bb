#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"

#include <memory>

namespace kex {

/// The trigger under the world's edge: the player falling in drowns, failing the mission at once.
class FallGameOver : public engine::Behaviour {
    ENGINE_COMPONENT(FallGameOver)
  public:
    void onTriggerEnter(engine::Collider& other) override;
};

/// On the player: leaving the trigger tagged "water" (the land; outside it is the sea) fails the mission,
/// with the failure panel 3 seconds later. A collider switched off inside the zone has not left it.
class waterDamage : public engine::Behaviour {
    ENGINE_COMPONENT(waterDamage)
  public:
    void onTriggerExit(engine::Collider& other) override;
};

/// A trigger that hurts the player on every entry and leaves a blood effect where it was hurt.
class ApplyDamage : public engine::Behaviour {
    ENGINE_COMPONENT(ApplyDamage)
  public:
    float damageAmount{10.0f};
    std::shared_ptr<engine::Prefab> bloodeffect;

    void fields(engine::FieldVisitor& visitor) override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace kex
