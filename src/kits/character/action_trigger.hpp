#pragma once

#include "platform/component.hpp"

namespace kit {

/// A zone in which the player can use the on-screen action button: the scene's character events are told
/// to show the button when a collider tagged "Player" enters and to hide it when it leaves (or the zone
/// goes away).
class ActionTrigger : public engine::Behaviour {
    ENGINE_COMPONENT(ActionTrigger)
  public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onDisable() override;

    [[nodiscard]] bool playerInside() const { return m_playerInside; }

  private:
    void tell(bool show);
    bool m_playerInside{false};
};

} // namespace kit
