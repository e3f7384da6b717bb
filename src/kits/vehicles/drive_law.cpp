#include "kits/vehicles/drive_law.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
constexpr float kRadToDeg = 57.2957795f;
constexpr float kDegToRad = 1.0f / kRadToDeg;
} // namespace

float lookAheadAt(const DriverSettings& s, float speedMps) {
    return std::clamp(s.minLookAhead + std::abs(speedMps) * s.lookAheadSeconds, s.minLookAhead,
                      s.maxLookAhead);
}

float bendSpeed(const DriverSettings& s, float turnDeg, float distance) {
    const float turn = std::abs(turnDeg) * kDegToRad;
    if (turn < 1e-3f) {
        return 1e9f;
    }
    // A bend turning by θ over an arc of length d has radius d / θ; v² = a·r.
    const float radius = std::max(distance, 1.0f) / turn;
    return std::sqrt(s.lateralAccel * radius);
}

VehicleInputs driveLaw(const DriverSettings& s, const DriverView& v) {
    VehicleInputs in;
    engine::Vector3 flatForward{v.forward.x, 0.0f, v.forward.z};
    engine::Vector3 toPoint = v.lookPoint - v.position;
    toPoint.y = 0.0f;
    if (flatForward.sqrMagnitude() > 1e-6f && toPoint.sqrMagnitude() > 1e-6f) {
        flatForward = flatForward.normalized();
        const engine::Vector3 right{flatForward.z, 0.0f, -flatForward.x};
        // Pure pursuit: the arc through the look point has curvature 2·sin(α)/L; the wheel angle for it
        // is atan(wheelbase · curvature), taken here as proportional to α for small angles.
        const float alpha =
            std::atan2(engine::Vector3::dot(toPoint, right), engine::Vector3::dot(toPoint, flatForward));
        in.steer = std::clamp(alpha * kRadToDeg / s.steerLock, -1.0f, 1.0f);
    }

    float wanted = std::max(0.0f, v.wantedSpeedMps);
    const float room = v.obstacleDistance - s.stopGap;
    if (room <= 0.0f) {
        wanted = 0.0f;
    } else {
        wanted = std::min(wanted, std::sqrt(2.0f * s.comfortDecel * room));
    }
    const float error = wanted - v.speedMps;
    in.throttle = std::clamp(error * s.throttleGain, 0.0f, 1.0f);
    in.brake = std::clamp(-error * s.brakeGain, 0.0f, 1.0f);
    if (wanted < 0.3f) {
        // Standing: hold the brake and leave the throttle alone.
        in.throttle = 0.0f;
        in.brake = std::max(in.brake, v.speedMps < 1.0f ? 1.0f : in.brake);
    }
    return in;
}

} // namespace kit
