#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
}

namespace kit {

/// The character's close combat: which weapon model the right hand strikes with (bare hands when empty).
class MeleeManager : public engine::Behaviour {
    ENGINE_COMPONENT(MeleeManager)
  public:
    [[nodiscard]] engine::GameObject* rightWeapon() const { return m_rightWeapon.get(); }
    void setRightWeapon(engine::GameObject* weapon) { m_rightWeapon = weapon; }
    void clearRightWeapon() { m_rightWeapon.reset(); }

  private:
    engine::Ref<engine::GameObject> m_rightWeapon;
};

} // namespace kit
