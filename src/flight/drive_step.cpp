#include "flight/drive_step.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kex::aero {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
/// Revolutions per minute times blade length to tip speed, as the flight model defines it (π/60).
constexpr float kTipSpeedFactor = 0.05235988f;
} // namespace

float selectControl(gdrive::TDrivePowerControlBy selector, DriveControl control, gdrive::TDriveType type,
                    const ChannelOutputs& channels, float pivotValue) {
    using gdrive::TDrivePowerControlBy;
    switch (selector) {
    case TDrivePowerControlBy::throttle:
        return channels.throttle;
    case TDrivePowerControlBy::pivot:
        return pivotValue;
    case TDrivePowerControlBy::elevator:
        return channels.elevator;
    case TDrivePowerControlBy::ailerons:
        return channels.ailerons;
    case TDrivePowerControlBy::rudder:
        return channels.rudder;
    case TDrivePowerControlBy::defaultvalue:
    default:
        break;
    }
    switch (control) {
    case DriveControl::power:
        return type == gdrive::TDriveType::tailrotor || type == gdrive::TDriveType::right_rotor2
                   ? channels.rudder
                   : channels.throttle;
    case DriveControl::cyclicForward:
        return channels.elevator;
    case DriveControl::cyclicSide:
        return channels.ailerons;
    }
    return channels.throttle;
}

float throttleLevel(float t, float idle, float max, float afterburner) {
    return t <= 1.0f ? idle + t * (max - idle) : max + (afterburner - max) * (t - 1.0f);
}

float filterStep(float current, float target, float f) {
    return (1.0f - f) * current + f * target;
}

float stepDriveRpm(gdrive::TDriveType type, float driveRpm, float t, float throttleIdle, float throttleMax,
                   float throttleAfterburner, float conversionRatio, float conversionFilter,
                   float nitroMultiplier) {
    using gdrive::TDriveType;
    float next = driveRpm;
    switch (type) {
    case TDriveType::basic:
    case TDriveType::propeller:
    case TDriveType::turbofan:
    case TDriveType::sin:
    case TDriveType::cos:
        next = filterStep(driveRpm,
                          conversionRatio * throttleLevel(t, throttleIdle, throttleMax, throttleAfterburner) *
                              nitroMultiplier,
                          conversionFilter);
        break;
    case TDriveType::rotor:
    case TDriveType::tailrotor:
        next = filterStep(driveRpm, conversionRatio * throttleMax, conversionFilter);
        break;
    default:
        break;
    }
    // Settings that overflow the float range leave the speed where it was.
    if (!std::isfinite(next)) {
        return driveRpm;
    }
    // After a throttle cut the speed decays geometrically toward 0 and would end in denormal floats
    // (about 1e-44 rpm), slow on most processors: a speed that small is no speed.
    return std::fabs(next) < kRestingRpm ? 0.0f : next;
}

DriveThrust computeDriveThrust(const DriveThrustInputs& in) {
    using gdrive::TDriveType;
    DriveThrust r;
    r.driveRpm = in.driveRpm;
    r.driveOutput = in.driveOutput;
    r.bladeWashSpeed = in.bladeWashSpeed;
    r.prop_v = in.driveRpm * in.bladeLength * kTipSpeedFactor;
    r.prop_s = in.bladeLength * 0.5f * (in.bladeWidthMin + in.bladeWidthMax);
    r.prop_o = in.kdrag * in.bladeShapeCoefficient * std::cos(in.bladeAnglePitch * kDegToRad) * r.prop_s *
               static_cast<float>(in.bladeNumber);
    const float vb = r.prop_v;
    const float k = r.prop_o;

    switch (in.type) {
    case TDriveType::propeller: {
        r.prop_a = kHalfPi - in.bladeAngleYaw * kDegToRad;
        r.prop_vn = vb * std::cos(r.prop_a);
        // Flying faster than the blades push leaves the static thrust, as the model has it.
        r.prop_vnd = in.inflow < r.prop_vn ? r.prop_vn - in.inflow : r.prop_vn;
        r.driveOutput = k * r.prop_vnd * r.prop_vnd;
        r.bladeWashSpeed = r.prop_vnd;
        break;
    }
    case TDriveType::rotor: {
        const float yaw = kDegToRad * in.bladeAngleYaw;
        const float collective = (in.t - 0.5f + in.rotorCollectiveBias) * in.rotorCollectiveCoefficient;
        const float forward = (in.f - 0.5f) * in.rotorCyclicForwardCoefficient;
        const float side = (in.c - 0.5f) * in.rotorCyclicSideCoefficient;
        r.prop_a = kHalfPi - yaw * (collective + forward);
        r.prop_a_b = kHalfPi - yaw * (collective - forward);
        r.prop_a_l = kHalfPi - yaw * (collective + side);
        r.prop_a_r = kHalfPi - yaw * (collective - side);
        const float mean = (r.prop_a + r.prop_a_b + r.prop_a_l + r.prop_a_r) / 4.0f;
        r.prop_vn = vb * std::cos(mean);
        r.prop_vnd = r.prop_vn;
        r.driveOutput = k * r.prop_vn * std::fabs(r.prop_vn);
        // A rotor at or below the last ground hit (a stale hit, or the rotor pressed into the ground) adds
        // nothing; just above it the height is taken as at least kMinGroundEffectHeight, so the sum stays
        // bounded at every height instead of growing without limit near the ground.
        if (in.heightAboveGround > 0.0f) {
            const float term = r.prop_vn / std::max(in.heightAboveGround, kMinGroundEffectHeight);
            r.groundEffectTerm = std::isfinite(term) ? term : 0.0f;
        }
        const float slowed = filterStep(in.driveRpm,
                                        in.throttleMax * in.throttleRpmConversionRatio -
                                            in.rotorAutorotationCoefficient * r.driveOutput * std::cos(mean),
                                        in.throttleRpmConversionFilter);
        r.driveRpm = std::isfinite(slowed) ? slowed : in.driveRpm;
        r.bladeWashSpeed = 0.0f;
        const std::array<float, 4> angles{r.prop_a, r.prop_a_b, r.prop_a_l, r.prop_a_r};
        for (std::size_t i = 0; i < 4; ++i) {
            const float vi = vb * std::cos(angles[i]);
            r.quarterSpeed[i] = vi;
            r.quarterLift[i] = k * 0.25f * vi * std::fabs(vi);
        }
        break;
    }
    case TDriveType::tailrotor:
        // The opposite sense to a main rotor's collective: more pedal, more push to the left.
        r.prop_a = kHalfPi + kDegToRad * in.bladeAngleYaw * (in.t - 0.5f);
        r.prop_vn = vb * std::cos(r.prop_a);
        r.prop_vnd = r.prop_vn;
        r.driveOutput = k * r.prop_vn * std::fabs(r.prop_vn);
        r.bladeWashSpeed = 0.0f;
        break;
    case TDriveType::sin:
    case TDriveType::cos:
        r.driveOutput = 0.0f;
        r.bladeWashSpeed = 0.0f;
        break;
    case TDriveType::basic:
    case TDriveType::turbofan:
        r.driveOutput = in.driveRpm;
        break;
    default:
        break; // rotor_basic and the rotor2 kinds keep their output
    }
    return r;
}

float advanceShaft(float shaft, float rpm, float dt) {
    float next = shaft + rpm / 60.0f * dt;
    if (!std::isfinite(next)) {
        return shaft;
    }
    if (next > 3600000.0f) {
        next -= 3600000.0f;
    }
    return next;
}

float gyroscopicCoefficient(float bodyMass, float bladeMass, std::int32_t bladeNumber) {
    const float blades = bladeMass * static_cast<float>(bladeNumber);
    const float total = bodyMass + blades;
    if (total == 0.0f) {
        return 0.0f;
    }
    const float k = blades / total;
    return std::isfinite(k) ? k : 0.0f;
}

} // namespace kex::aero
