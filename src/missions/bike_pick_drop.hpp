#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>

namespace engine {
class GameObject;
}

namespace kex {

/// The bike pick-and-drop run, on a motorbike with an AIVehicle: while the player rides it, touching
/// "pick" takes the load (the pick-up hides, the drop point and the load show) and touching "drop"
/// completes the mission. The drop does not ask whether the pick happened.
class BikePickDrop : public engine::Behaviour {
    ENGINE_COMPONENT(BikePickDrop)
  public:
    /// The mission point's variant that carries the bike run's points.
    static constexpr int kBikeLevel = 4;

    [[nodiscard]] engine::GameObject* pickPointObject() const { return pickPoint.get(); }
    [[nodiscard]] engine::GameObject* dropPointObject() const { return dropPoint.get(); }
    [[nodiscard]] engine::GameObject* carriedObject() const { return pickedObject.get(); }

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

  private:
    [[nodiscard]] bool playerRides() const;

    engine::Ref<engine::GameObject> pickPoint;
    engine::Ref<engine::GameObject> dropPoint;
    engine::Ref<engine::GameObject> pickedObject;
    engine::Ref<engine::AudioSource> aud;
    std::shared_ptr<engine::AudioClip> clp;
};

} // namespace kex
