#pragma once

#include "kits/character/damage.hpp"

#include "platform/component.hpp"

#include <functional>
#include <vector>

namespace kit {

/// A character's health and death, shared by the player and the enemies. When health reaches 0 or less
/// the character is marked dead once and died() runs; a derived character decides what a death does and
/// when its death listeners hear of it. Hits arrive as DamageInfo (receiveDamage) or as a bare amount
/// (takeDamage); both tell the damage listeners of a living character, then check for death.
class Health : public engine::Behaviour, public DamageReceiver {
  public:
    float maxHealth{100.0f};
    float currentHealth{100.0f};
    bool isDead{false};

    void fields(engine::FieldVisitor& visitor) override;
    /// Health may also be set directly (scene data, cheats); a death is noticed within the frame.
    void update() override;

    /// Takes amount off the health (a negative amount heals) and checks for death. Works while the
    /// component is disabled: switching a character's control off never makes it immortal.
    void takeDamage(float amount);
    /// The same, with the hit's details for the damage listeners (the player's, an enemy's reactions).
    void receiveDamage(const DamageInfo& info) override;
    /// Listeners told of each hit on a living character, before the death check, in the order added.
    void addDamageListener(std::function<void(const DamageInfo&)> listener) {
        m_damageListeners.push_back(std::move(listener));
    }
    /// Listeners told of the death, in the order added.
    void addDeathListener(std::function<void()> listener) { m_deathListeners.push_back(std::move(listener)); }

  protected:
    Health() = default;
    /// Runs once, right after the character is marked dead.
    virtual void died() = 0;
    /// Tells every death listener (a listener may add another; only those present now are told).
    void tellDeathListeners();

  private:
    void checkHealth();
    std::vector<std::function<void()>> m_deathListeners;
    std::vector<std::function<void(const DamageInfo&)>> m_damageListeners;
};

} // namespace kit
