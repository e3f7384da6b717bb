#pragma once

#include "platform/component.hpp"

#include <functional>

namespace engine {

/// A zone in which the player can use the on-screen action button: the game's hook is told to show the
/// button when a collider tagged "Player" enters and to hide it when it leaves (or the zone goes away).
class ActionTrigger : public Behaviour {
    ENGINE_COMPONENT(ActionTrigger)
  public:
    /// The game's action button switch (installed once by the game).
    static inline std::function<void(bool show)> actionButtonHook;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onDisable() override;

    [[nodiscard]] bool playerInside() const { return m_playerInside; }

  private:
    void tell(bool show);
    bool m_playerInside{false};
};

} // namespace engine
