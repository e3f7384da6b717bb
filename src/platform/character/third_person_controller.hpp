#pragma once

#include "platform/component.hpp"

#include <functional>
#include <vector>

namespace engine {

/// The player character's controller: its health and death. When health reaches 0 or less the character
/// is marked dead once, "PlayerDead" is logged, the game's death hook runs, then the death listeners.
class ThirdPersonController : public Behaviour {
    ENGINE_COMPONENT(ThirdPersonController)
  public:
    /// The game's reaction to the player's death (installed once by the game).
    static inline std::function<void(ThirdPersonController&)> deathHook;

    float maxHealth{100.0f};
    float currentHealth{100.0f};
    bool isDead{false};

    void fields(FieldVisitor& visitor) override;
    void update() override;

    /// Takes amount off the health (a negative amount heals) and checks for death.
    void takeDamage(float amount);
    /// Listeners called after the death hook, in the order added.
    void addDeathListener(std::function<void()> listener) { m_deathListeners.push_back(std::move(listener)); }

  private:
    void checkHealth();
    std::vector<std::function<void()>> m_deathListeners;
};

} // namespace engine
