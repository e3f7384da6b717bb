#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {

class GameObject;

/// The character's gun handling: which weapon model the right hand holds (none when empty).
class ShooterManager : public Behaviour {
    ENGINE_COMPONENT(ShooterManager)
  public:
    [[nodiscard]] GameObject* rightWeapon() const { return m_rightWeapon.get(); }
    [[nodiscard]] bool hasRightWeapon() const { return m_rightWeapon.alive(); }
    void setRightWeapon(GameObject* weapon) { m_rightWeapon = weapon; }
    void clearRightWeapon() { m_rightWeapon.reset(); }

  private:
    Ref<GameObject> m_rightWeapon;
};

} // namespace engine
