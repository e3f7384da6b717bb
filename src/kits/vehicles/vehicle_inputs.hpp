#pragma once

namespace kit {

/// What a driver asks of a vehicle: written once a frame (player, AI driver, status), read in the
/// physics step.
struct VehicleInputs {
    float throttle{0.0f}; ///< 0..1
    float brake{0.0f};    ///< 0..1; held at a standstill it drives backwards
    float steer{0.0f};    ///< -1 (full left) .. 1 (full right)
    bool handbrake{false};
};

/// The keyboard's simple driving scheme: "Vertical" forward throttles, backward brakes (the controller
/// reverses on it near a standstill), "Horizontal" steers, the handbrake key holds the rear wheels.
/// Out-of-range and non-finite axis values read as the nearest valid value (NaN as 0).
[[nodiscard]] VehicleInputs simpleDrivingInputs(float vertical, float horizontal, bool handbrake);

/// Inputs with every value clamped to its range; NaN reads as 0.
[[nodiscard]] VehicleInputs clampedInputs(const VehicleInputs& in);

} // namespace kit
