#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

#include <vector>

namespace engine {
class GameObject;
}

namespace kex {

/// Where a mission is offered in the city, and the record of that mission's settings which the mission
/// pieces read. The first point enabled while no live point is registered becomes instance.
class MissionPoint : public engine::Behaviour {
    ENGINE_COMPONENT(MissionPoint)
  public:
    /// The registered mission point; empty when none lives.
    static inline engine::Ref<MissionPoint> instance;

    /// Enemies left to kill; counted down by CustomGameManager::EnemyKilled.
    int enemyCount{0};
    /// Checkpoints in order.
    std::vector<engine::Ref<engine::GameObject>> levelCheckPoints;
    /// Show the checkpoint counter when the mission is accepted.
    bool isCheckCount{false};

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;

    /// Hides the visible marker (the first child) and switches the sphere trigger off, so the point cannot
    /// offer its mission again.
    void DisableSelf();
};

} // namespace kex
