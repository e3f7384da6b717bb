#pragma once

#include "platform/component.hpp"

#include <functional>
#include <vector>

namespace engine {

/// An armed enemy character's health and death. When health reaches 0 or less it is marked dead once,
/// its death listeners run, then the game's death hook, and the body is removed 5 seconds later.
class EnemyAI : public Behaviour {
    ENGINE_COMPONENT(EnemyAI)
  public:
    /// The game's reaction to an enemy's death (installed once by the game).
    static inline std::function<void(EnemyAI&)> deathHook;
    /// Seconds between death and removal of the body.
    static constexpr float kBodySeconds = 5.0f;

    float maxHealth{100.0f};
    float currentHealth{100.0f};
    bool isDead{false};

    void fields(FieldVisitor& visitor) override;
    void update() override;

    /// Takes amount off the health and checks for death.
    void takeDamage(float amount);
    void addDeathListener(std::function<void()> listener) { m_deathListeners.push_back(std::move(listener)); }

  private:
    void checkHealth();
    std::vector<std::function<void()>> m_deathListeners;
};

} // namespace engine
