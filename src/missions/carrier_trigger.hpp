#pragma once

#include "platform/component.hpp"

#include <cstdint>

namespace kit {
class AIVehicle;
}

namespace kex {

/// Binds a carrier's pick or drop to a place: on the first physics step in which the player's vehicle
/// is inside this trigger, slower than kMaxSpeed, with something to pick or drop, it calls the pick or
/// drop of the vehicle's box or agent carrier, once. Acting only once the vehicle has pulled up means
/// the carrier's own trigger has already touched the agent or marker by then.
class CarrierTrigger : public engine::Behaviour {
    ENGINE_COMPONENT(CarrierTrigger)
  public:
    enum class Action : std::int32_t { Pick = 0, Drop = 1 };

    /// m/s; a vehicle at this speed or faster is passing, not pulling up.
    static constexpr float kMaxSpeed = 2.0f;

    Action action{Action::Pick};

    /// Whether the pick or drop has happened.
    [[nodiscard]] bool acted() const { return m_acted; }

    void fields(engine::FieldVisitor& visitor) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

  private:
    void consider(engine::Collider& other);

    bool m_acted{false};
};

} // namespace kex
