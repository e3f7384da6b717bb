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

/// The checkpoint run at the wheel, on a drivable vehicle with an AIVehicle: only while the player
/// drives are checkpoints shown and collected (10 game cash each), and the arrow moves on to the next.
/// A "finalPoint" completes the mission whoever drives.
class CheckPointsVehicle : public engine::Behaviour {
    ENGINE_COMPONENT(CheckPointsVehicle)
  public:
    /// Runs after the on-foot run, so the vehicle's count is what the shared counter shows while the
    /// player drives.
    static constexpr int kExecutionOrder = 10;
    static constexpr int kCheckPointCash = 10;

    [[nodiscard]] int executionOrder() const override { return kExecutionOrder; }

    [[nodiscard]] int collected() const { return i; }
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& checkPointList() const {
        return checkPoints;
    }

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

  private:
    [[nodiscard]] bool playerDrives() const;

    std::vector<engine::Ref<engine::GameObject>> checkPoints;
    engine::Ref<engine::AudioSource> aud;
    std::shared_ptr<engine::AudioClip> clp;
    engine::Ref<engine::GameObject> finalPoint;
    int i{0};
    engine::Ref<engine::Text> checkPointCounter;
};

} // namespace kex
