#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
}

namespace kit {

/// Picks weapons up from the world and drops them again.
class WeaponCollector : public engine::Behaviour {
    ENGINE_COMPONENT(WeaponCollector)
  public:
    [[nodiscard]] engine::GameObject* heldWeapon() const { return m_held.get(); }
    /// Holds weapon (a weapon already held is dropped first).
    void collect(engine::GameObject& weapon);
    /// Lets go of the held weapon: it leaves the character's hierarchy where it is, and a shooter or melee
    /// hand on this character that held it is emptied. Nothing when no weapon is held.
    void dropWeapon();

  private:
    engine::Ref<engine::GameObject> m_held;
};

} // namespace kit
