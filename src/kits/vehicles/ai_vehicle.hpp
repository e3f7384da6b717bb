#pragma once

#include "kits/vehicles/vehicle_inputs.hpp"

#include "platform/component.hpp"

#include <cstdint>

namespace kit {

/// Who drives a vehicle.
enum class VehicleStatus : std::int32_t {
    EmptyOff = 0,  ///< engine off, handbrake on
    EmptyOn = 1,   ///< idling, brakes off
    AI = 2,        ///< traffic driver
    Player = 3,    ///< the player drives
    PoliceCar = 4, ///< police driver
};

/// What the vehicle's controller reports after each physics step.
struct VehicleTelemetry {
    int gear{1};          ///< 0 reverse, 1.. forward
    float speedKmh{0.0f}; ///< along the vehicle's forward axis (negative backwards)
    bool automatic{true};
    bool neutral{false};
    float engineRpm{0.0f};
    float shiftPower{0.0f}; ///< 0..100 between the shift-down and shift-up points
};

/// A traffic vehicle: its status, the inputs its driver writes each frame, and what its controller
/// reports. The controller reads status and inputs at the start of each physics step, so a change acts
/// at the next step.
class AIVehicle : public engine::Behaviour {
    ENGINE_COMPONENT(AIVehicle)
  public:
    VehicleStatus status{VehicleStatus::AI};
    /// A police car heads for the player instead of following traffic.
    bool chasePlayer{false};
    /// Written by whoever drives (player controls, AI driver), once a frame.
    VehicleInputs inputs;
    /// Written by the controller after each step.
    VehicleTelemetry telemetry;

    void fields(engine::FieldVisitor& visitor) override;

    [[nodiscard]] int currentGear() const { return telemetry.gear; }
    [[nodiscard]] float speedKmh() const { return telemetry.speedKmh; }
    [[nodiscard]] bool automaticGear() const { return telemetry.automatic; }
    [[nodiscard]] bool neutral() const { return telemetry.neutral; }
    [[nodiscard]] float engineRpm() const { return telemetry.engineRpm; }
    [[nodiscard]] float shiftPower() const { return telemetry.shiftPower; }
};

/// The inputs a status lets through: drivers' inputs for `Player`, `AI` and `PoliceCar`; nothing for
/// `EmptyOn`; the handbrake for `EmptyOff`.
[[nodiscard]] VehicleInputs inputsForStatus(VehicleStatus status, const VehicleInputs& written);
/// Only `EmptyOff` stops the engine.
[[nodiscard]] inline bool engineRunsFor(VehicleStatus status) {
    return status != VehicleStatus::EmptyOff;
}

} // namespace kit
