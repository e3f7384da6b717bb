#pragma once

#include "ai/random_target.hpp"
#include "platform/component.hpp"
#include "platform/object.hpp"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class Transform;
struct Collision;
} // namespace engine

namespace kit {
class NavMeshAgent;
}

namespace kex {

class AiController;

/// A pedestrian's aimless walk: picks random destinations over the whole navigation mesh for its agent
/// (its AiController does the walking), and collapses into its ragdoll when a "Vehicle" body faster than
/// 10 m/s hits it; the body goes 10 seconds later. It falls once, and a missing part of the fall (body,
/// collider, animator, mover, sound) is skipped with a warning.
class FreeRoamingAI : public engine::Behaviour {
    ENGINE_COMPONENT(FreeRoamingAI)
  public:
    static constexpr float kRunOverSpeed = 10.0f; ///< m/s a vehicle must exceed
    static constexpr float kBodySeconds = 10.0f;

    kit::NavMeshAgent* agent{nullptr};
    AiController* character{nullptr};
    engine::Ref<engine::Transform> playerRoot;
    std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;
    NavBounds bounds; ///< minBoundsPoint, maxBoundsPoint, boundsSize

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    virtual void MuckAbout();
    engine::Vector3 GetRandomTargetPoint();
    void DisableRagdoll(bool active);
    /// The run-over sequence.
    void runOver();

    [[nodiscard]] bool fallen() const { return m_fallen; }

  private:
    void warn(const char* missing);
    bool m_fallen{false};
};

} // namespace kex
