#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
}

namespace kex {

/// The gameplay interface around vehicles, one instance: the first one woken while none lives
/// registers itself.
class GameUI : public engine::Behaviour {
    ENGINE_COMPONENT(GameUI)
  public:
    static inline engine::Ref<GameUI> instance;

    /// Shown while the player stands beside a parked airplane.
    engine::Ref<engine::GameObject> driveAirplaneBtn;

    void awake() override;
    void onDestroy() override;
};

} // namespace kex
