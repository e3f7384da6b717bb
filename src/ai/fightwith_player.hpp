#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace kex {

/// An AI fighter's blows: six handlers, bound to its attack animations' events, switch its hand and
/// leg hit colliders on and off, each with its log line; isClosed tells whether the player is inside
/// the fighter's own trigger. A handler whose collider is unset only logs.
class FightwithPlayer : public engine::Behaviour {
    ENGINE_COMPONENT(FightwithPlayer)
  public:
    engine::Ref<engine::Collider> leftHandCollider;
    engine::Ref<engine::Collider> rightHandCollider;
    engine::Ref<engine::Collider> RightlegCollider;
    /// The player; found by the tag "Player" at start when unset.
    engine::Ref<engine::GameObject> Player;
    bool isClosed{false};

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    void EnableLeftCollider();
    void EnableRightCollider();
    void EnableLegCollider();
    void disbleLeftCollider();
    void disableRightCollider();
    void disableLegCollider();
};

} // namespace kex
