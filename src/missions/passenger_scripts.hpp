#pragma once

#include "platform/component.hpp"
#include "platform/coroutine.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>

namespace engine {
class GameObject;
}

namespace kex {

/// True when the collider belongs to a vehicle the player drives: tagged "Vehicle", with an AIVehicle
/// whose status is Player. Traffic cars carry the tag too, and must not start or end a mission.
[[nodiscard]] bool isPlayersVehicle(const engine::GameObject& go);

/// The start trigger of a passenger mission: each entry of the player's vehicle runs its own step
/// sequence for the running mission (whose waits block no other entry).
class MissionStartScript : public engine::Behaviour {
    ENGINE_COMPONENT(MissionStartScript)
  public:
    /// Metres the passengers walk towards the trigger each frame (per frame, not per second).
    static constexpr float kWalkStep = 0.1f;
    /// Seconds from the passengers starting to walk to their getting in.
    static constexpr float kBoardingDelay = 2.0f;

    /// The passenger group; its first three children have animators.
    engine::Ref<engine::GameObject> Girls;

    [[nodiscard]] bool passengersWalking() const { return SitGirls; }

    void onTriggerEnter(engine::Collider& other) override;
    void update() override;

  private:
    engine::Coroutine entrySteps(int n);
    /// Moves this trigger to the object tagged "Parent" and makes it that object's child.
    void attach();
    void switchTriggerOff();

    bool SitGirls{false};
};

/// The end trigger of a passenger mission: the player's vehicle arriving drops its passengers (or the
/// injured man) and completes the mission 2 seconds later, on every entry.
class MissionEndScript : public engine::Behaviour {
    ENGINE_COMPONENT(MissionEndScript)
  public:
    static constexpr float kCompletionDelay = 2.0f;

    /// The arriving passengers, made at the object tagged "Drop" in mission 3.
    std::shared_ptr<engine::Prefab> girls;

    void onTriggerEnter(engine::Collider& other) override;

  private:
    engine::Coroutine entrySteps();
};

} // namespace kex
