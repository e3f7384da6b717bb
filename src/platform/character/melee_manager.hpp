#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {

class GameObject;

/// The character's close combat: which weapon model the right hand strikes with (bare hands when empty).
class MeleeManager : public Behaviour {
    ENGINE_COMPONENT(MeleeManager)
  public:
    [[nodiscard]] GameObject* rightWeapon() const { return m_rightWeapon.get(); }
    void setRightWeapon(GameObject* weapon) { m_rightWeapon = weapon; }
    void clearRightWeapon() { m_rightWeapon.reset(); }

  private:
    Ref<GameObject> m_rightWeapon;
};

} // namespace engine
