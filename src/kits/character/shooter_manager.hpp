#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
}

namespace kit {

/// The character's gun handling: which weapon model the right hand holds (none when empty).
class ShooterManager : public engine::Behaviour {
    ENGINE_COMPONENT(ShooterManager)
  public:
    [[nodiscard]] engine::GameObject* rightWeapon() const { return m_rightWeapon.get(); }
    [[nodiscard]] bool hasRightWeapon() const { return m_rightWeapon.alive(); }
    void setRightWeapon(engine::GameObject* weapon) { m_rightWeapon = weapon; }
    void clearRightWeapon() { m_rightWeapon.reset(); }

  private:
    engine::Ref<engine::GameObject> m_rightWeapon;
};

} // namespace kit
