#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace kex {

/// A destroyable enemy base (tagged "EnemyBase", with an audio source). A hit turns it into its ruin and
/// shows the next base; the final one completes the mission 3 seconds later.
class TestDestroy : public engine::Behaviour {
    ENGINE_COMPONENT(TestDestroy)
  public:
    /// Seconds from destroying the final base to completion.
    static constexpr float kCompletionDelay = 3.0f;

    std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;

    /// Scene settings: the ruin shown afterwards, the next base (may be empty), and whether destroying
    /// this base completes the mission.
    void setScene(engine::GameObject* ruin, engine::GameObject* next, bool final) {
        destroyBuilding = ruin;
        nextTarget = next;
        isFinal = final;
    }

    [[nodiscard]] bool destroyed() const { return m_destroyed; }

    /// Plays a death sound, shows the ruin and the next base, hides this one. A base already destroyed
    /// (a second hit in the same step) does nothing more, so it never pays twice.
    void destroyEnemyBase();

  private:
    engine::Ref<engine::GameObject> destroyBuilding;
    engine::Ref<engine::GameObject> nextTarget;
    bool isFinal{false};
    bool m_destroyed{false};
};

/// Marks scenes that carry it; it has no behaviour.
class GetMissionPim : public engine::Behaviour {
    ENGINE_COMPONENT(GetMissionPim)
};

} // namespace kex
