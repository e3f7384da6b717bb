/*
 * Brings driver input into the ranges of VehicleInputs, from raw axes or from an already filled
 * struct, with clampOrZero doing the limiting for both.
 */
#include "kits/vehicles/vehicle_inputs.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// NaN is caught first because comparisons with it are false, so std::clamp would hand it through.
float clampOrZero(float v, float lo, float hi) {
    return std::isnan(v) ? 0.0f : std::clamp(v, lo, hi);
}
} // namespace

VehicleInputs simpleDrivingInputs(float vertical, float horizontal, bool handbrake) {
    const float v = clampOrZero(vertical, -1.0f, 1.0f);
    VehicleInputs in;
    // One signed axis feeds two pedals: -0.4 gives throttle 0 and brake 0.4, so they are never
    // both pressed.
    in.throttle = std::max(v, 0.0f);
    in.brake = std::max(-v, 0.0f);
    in.steer = clampOrZero(horizontal, -1.0f, 1.0f);
    in.handbrake = handbrake;
    return in;
}

VehicleInputs clampedInputs(const VehicleInputs& in) {
    VehicleInputs out = in;
    out.throttle = clampOrZero(in.throttle, 0.0f, 1.0f);
    out.brake = clampOrZero(in.brake, 0.0f, 1.0f);
    out.steer = clampOrZero(in.steer, -1.0f, 1.0f);
    return out;
}

} // namespace kit
