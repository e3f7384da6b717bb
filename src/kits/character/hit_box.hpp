#pragma once

#include "kits/character/damage.hpp"

#include "platform/component.hpp"
#include "platform/object.hpp"

#include <vector>

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace kit {

/// A striking part (fist, foot, blade) beside a trigger collider. While a swing holds it open, each
/// damage receiver it touches, outside the striker's own hierarchy, takes the swing's damage ×
/// damagePercentage / 100 once per swing (the whole damage while the percentage is unset). The
/// player's hit boxes are tagged "Ignore Ragdoll", which civilians read as a melee hit of their own.
class HitBox : public engine::Behaviour {
    ENGINE_COMPONENT(HitBox)
  public:
    int damagePercentage{-1}; ///< per cent of the swing's damage; negative: unset
    /// The trigger collider beside it is switched on only while a swing holds the box open, so a blade
    /// at rest touches no one (a civilian takes any touch of the player's tagged boxes for a blow).
    bool triggerOnlyWhenOpen{false};

    void fields(engine::FieldVisitor& visitor) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

    /// Starts a swing: the box strikes for damage on behalf of striker, and anyone may be hit once more.
    void open(float damage, engine::Transform* striker);
    /// Ends the swing.
    void close();
    [[nodiscard]] bool isOpen() const { return m_open; }
    /// The damage a receiver takes from a swing of damage through this box.
    [[nodiscard]] float damageFor(float damage) const;

  private:
    void strike(engine::Collider& other);
    void switchTrigger(bool on);

    bool m_open{false};
    float m_damage{0.0f};
    engine::Ref<engine::Transform> m_striker;
    std::vector<engine::Ref<engine::Component>> m_struck; ///< receivers hit in this swing
};

} // namespace kit
