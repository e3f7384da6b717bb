#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace kit {

/// Picks weapons up from the world and drops them again.
class WeaponCollector : public engine::Behaviour {
    ENGINE_COMPONENT(WeaponCollector)
  public:
    /// Where a picked-up weapon is held (the right hand); empty: the character's own transform.
    engine::Ref<engine::Transform> holdPoint;
    /// m ahead of the character a dropped weapon is put, at the height it was held; 0 leaves it where
    /// it was.
    float dropDistance{0.0f};

    void fields(engine::FieldVisitor& visitor) override;

    [[nodiscard]] engine::GameObject* heldWeapon() const { return m_held.get(); }
    /// Holds weapon (a weapon already held is dropped first).
    void collect(engine::GameObject& weapon);
    /// Takes a weapon from the world: holds it (collect), puts it in the hold point, gives it to the
    /// shooter hand when it carries a Gun, else to the melee hand when it carries a HitBox, and switches
    /// its WeaponPickup off until it is dropped.
    void pickUp(engine::GameObject& weapon);
    /// Lets go of the held weapon: it leaves the character's hierarchy (dropDistance ahead, or where it is),
    /// and a shooter or melee hand on this character that held it is emptied. Nothing when no weapon is held.
    void dropWeapon();

  private:
    engine::Ref<engine::GameObject> m_held;
};

} // namespace kit
