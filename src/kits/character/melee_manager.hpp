#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

#include <vector>

namespace engine {
class GameObject;
}

namespace kit {

class HitBox;

/// The character's close combat: which weapon model the right hand strikes with (bare hands when empty),
/// and the attack. An attack lasts attackSeconds of game time; its hit boxes (the held weapon's, else
/// the character's own) are open from hitStart to hitEnd of it (fractions of the attack) and strike
/// for damage. With an Animator on the character the trigger "Attack" is set as the attack starts. With
/// a ThirdPersonInput, the attack button starts an attack unless the shooter hand holds a gun.
class MeleeManager : public engine::Behaviour {
    ENGINE_COMPONENT(MeleeManager)
  public:
    float damage{25.0f};       ///< health points of a hit at 100 per cent
    float attackSeconds{0.8f}; ///< length of one attack
    float hitStart{0.3f};      ///< fraction of the attack at which the hit boxes open
    float hitEnd{0.6f};        ///< fraction at which they close

    void fields(engine::FieldVisitor& visitor) override;
    void update() override;
    void onDisable() override;

    [[nodiscard]] engine::GameObject* rightWeapon() const { return m_rightWeapon.get(); }
    void setRightWeapon(engine::GameObject* weapon) { m_rightWeapon = weapon; }
    void clearRightWeapon() { m_rightWeapon.reset(); }

    /// Starts an attack; false while one is running.
    bool attack();
    [[nodiscard]] bool attacking() const { return m_attacking; }
    /// The hit boxes an attack opens now.
    [[nodiscard]] std::vector<HitBox*> hitBoxes() const;

  private:
    void setOpen(bool open);

    engine::Ref<engine::GameObject> m_rightWeapon;
    bool m_attacking{false};
    bool m_opened{false}; ///< the boxes were opened in this attack (a pass opens them once)
    float m_elapsed{0.0f};
    std::vector<engine::Ref<HitBox>> m_open;
};

} // namespace kit
