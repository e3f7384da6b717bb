#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <vector>

namespace engine {
class GameObject;
}

namespace kex {

/// The police call, on the player: the HUD's police button brings a "PoliceCarPim" car to the last spawn
/// point between 50 and 100 m from the player (or where the last car came, when none is).
class InstantiateTest : public engine::Behaviour {
    ENGINE_COMPONENT(InstantiateTest)
  public:
    /// A spawn point counts when farther than this...
    static constexpr float kNearest = 50.0f;
    /// ...and nearer than this, in metres.
    static constexpr float kFarthest = 100.0f;

    /// Scene settings: the police button and the candidate spawn points.
    void setScene(engine::Button* button, std::vector<engine::Ref<engine::Transform>> spawnPoints);

    [[nodiscard]] const engine::Vector3& lastPosition() const { return position; }

    void onEnable() override;
    /// Creates the police car; returns it, or nullptr when the resource store has no "PoliceCarPim".
    engine::GameObject* policeCall();

  private:
    engine::Ref<engine::Button> policeBtn;
    engine::Vector3 position{12.0f, -7.0f, -102.0f};
    engine::Ref<engine::GameObject> player;
    std::vector<engine::Ref<engine::Transform>> abc;
};

} // namespace kex
