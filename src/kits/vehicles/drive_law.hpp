#pragma once

#include "kits/vehicles/vehicle_inputs.hpp"

#include "platform/math.hpp"

namespace kit {

/// How an AI driver drives: look-ahead, bends, gaps.
struct DriverSettings {
    float minLookAhead{4.0f};     ///< m at a standstill
    float lookAheadSeconds{0.6f}; ///< look-ahead grows with speed by this many seconds of travel
    float maxLookAhead{14.0f};    ///< m
    float steerLock{36.0f};       ///< degrees of wheel angle that full steer gives
    float lateralAccel{3.0f};     ///< m/s² the driver takes bends at
    float stopGap{4.0f};          ///< m kept to what stands ahead
    float comfortDecel{4.0f};     ///< m/s² the driver plans to slow with
    float throttleGain{0.5f};     ///< throttle per m/s below the wanted speed
    float brakeGain{0.3f};        ///< brake per m/s above the wanted speed
};

/// Where the car is and what is ahead of it.
struct DriverView {
    engine::Vector3 position{};
    engine::Vector3 forward{0, 0, 1};
    float speedMps{0.0f};         ///< along forward
    engine::Vector3 lookPoint{};  ///< the point on the route to steer for
    float wantedSpeedMps{0.0f};   ///< limit and bends already taken into account
    float obstacleDistance{1e9f}; ///< m to the nearest thing ahead in the lane
};

/// Look-ahead of a driver at a speed, m.
[[nodiscard]] float lookAheadAt(const DriverSettings& s, float speedMps);
/// The speed a bend that turns by turnDeg within distance metres can be taken at, m/s.
[[nodiscard]] float bendSpeed(const DriverSettings& s, float turnDeg, float distance);
/// The steering and obstacle law: steer for the look point, hold the wanted speed, brake to stop the
/// gap short of what stands ahead. Pure: tools drive with it too.
[[nodiscard]] VehicleInputs driveLaw(const DriverSettings& s, const DriverView& view);

} // namespace kit
