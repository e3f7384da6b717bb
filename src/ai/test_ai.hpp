#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
}

namespace kit {
class NavMeshAgent;
}

namespace kex {

/// Makes its agent chase the player: the destination is the player's position every frame.
class TestAi : public engine::Behaviour {
    ENGINE_COMPONENT(TestAi)
  public:
    kit::NavMeshAgent* agent{nullptr};
    /// The object tagged "Player", taken when enabled if one exists.
    engine::Ref<engine::GameObject> player;

    void onEnable() override;
    void start() override;
    void update() override;
};

} // namespace kex
