#pragma once

#include "platform/scene.hpp"

#include <memory>

namespace engine {
class Collider;
class Component;
} // namespace engine

namespace kit {

class EnemyAI;
class Projectile;
class ThirdPersonController;

/// What the game does when the character kit's events happen. The game derives from it and sets its
/// events on each scene it builds (CharacterEventHub); a scene without them plays on with no reaction.
class CharacterEvents {
  public:
    virtual ~CharacterEvents() = default;
    /// The player died (after "PlayerDead" is logged, before the player's death listeners).
    virtual void playerDied(ThirdPersonController& /*player*/) {}
    /// An enemy died (after its death listeners, before its body is removed).
    virtual void enemyDied(EnemyAI& /*enemy*/) {}
    /// The player entered (true) or left (false) a zone where the action button applies.
    virtual void actionButtonShown(bool /*show*/) {}
    /// A projectile hit collider (after the damage to its receiver, before the projectile dies); the game
    /// reacts by the collider's tag.
    virtual void projectileHit(Projectile& /*projectile*/, engine::Collider& /*collider*/) {}
};

/// A scene's character events: one per scene, set by the game while it builds the scene.
class CharacterEventHub : public engine::SceneExtension {
  public:
    explicit CharacterEventHub(engine::Scene& /*scene*/) {}

    void setEvents(std::shared_ptr<CharacterEvents> events) { m_events = std::move(events); }
    [[nodiscard]] CharacterEvents* events() const { return m_events.get(); }

    /// The events of the scene holding component's object; nullptr when none are set.
    [[nodiscard]] static CharacterEvents* of(const engine::Component& component);

  private:
    std::shared_ptr<CharacterEvents> m_events;
};

} // namespace kit
