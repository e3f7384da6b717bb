#include "flight/rotor_basic.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kex::rotor {

namespace {

using engine::Vector3;

constexpr float kPi = std::numbers::pi_v<float>;

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

/// The flight model's clamp: below lo gives lo, else above hi gives hi (also when lo > hi, where a
/// standard clamp is undefined).
float clampTo(float v, float lo, float hi) {
    if (v < lo) {
        return lo;
    }
    return v > hi ? hi : v;
}

float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

/// One step of a smoothed term. A value that is not finite (not a number, or overflowed by extreme
/// settings or channel values) is stored and used as 0.
float smooth(float& term, float raw, float rate) {
    term = finiteOr(term * (1.0f - rate) + raw * rate, 0.0f);
    return term;
}

/// Over-speed speed scales at or below 0.1 (or not a number) are raised to 0.1: they divide.
float guardAtSpeed(float atSpeed) {
    return atSpeed > 0.1f ? atSpeed : 0.1f;
}

} // namespace

float overspeedFactor(const OverspeedSettings& s, float zf) {
    const float x =
        std::fabs(std::pow(s.exponent, std::max(0.0f, std::fabs(zf) + s.offsetSpeed) / s.atSpeed) - 1.0f);
    // An exponent base below 0 has no real power: the factor then stays at its minimum.
    if (std::isnan(x)) {
        return s.min;
    }
    return std::max(s.min, std::min(s.max, x));
}

RotorBasicResult stepRotorBasic(const RotorBasicSettings& st, const RotorBasicInputs& in,
                                RotorBasicShared& shared) {
    RotorBasicResult r;
    const float m = in.mass;
    const float g = in.gravity;
    const float L = st.bladeLength;

    // Drive factor: runs up once the start-up grace is over, down when unpowered.
    const float target = in.firstFramesComplete && st.powered ? 1.0f : 0.0f;
    const float pf =
        finiteOr(in.poweredFactor * (1.0f - st.poweredFactorFilter) + st.poweredFactorFilter * target, 0.0f);
    r.poweredFactor = pf;

    // Rotor ground effect.
    if (in.groundEffectSoft) {
        const float M = in.groundEffectMaxValue;
        const float kg = clampTo(M * std::pow(M / in.groundEffectCoefficient,
                                              -in.heightAboveGround / in.groundEffectCoefficientDistance),
                                 1.0f, M);
        r.groundLift = finiteOr(kg, 1.0f);
    }
    const float kg = r.groundLift;

    // Airflow in the rotor frame.
    const Vector3& v = in.airVelocity;
    r.airX = Vector3::dot(v, in.driveRight);
    r.airY = Vector3::dot(v, in.driveUp);
    r.airZ = Vector3::dot(v, in.driveForward);
    r.airXZ = std::sqrt(r.airX * r.airX + r.airZ * r.airZ);
    const float xz = r.airXZ;
    const float ay = r.airY;

    // Speed gain: 0 in hover (the exponent is −∞ there), toward the multiplier at speed.
    r.speedGain = finiteOr(std::pow(st.basicRotorVelocityFactor, -st.basicRotorProjectedVelocityFactor / xz) *
                               st.basicRotorProjectedVelocityMultiplier,
                           0.0f);
    const float P = r.speedGain;

    // Damper against airflow through the disc, stronger near the ground while descending.
    r.rawDumper = pf * (-kPi * st.dumperForceMultiplier * L * L * in.kdrag) * ay * std::fabs(ay);
    if (v.y < 0.0f) {
        r.rawDumper *= kg;
    }

    // Attitude.
    const float uUp = in.driveUp.y;
    const float uFwd = in.driveForward.y;
    const float uRight = in.driveRight.y;

    // Guard of the over-speed speed scales.
    OverspeedSettings pitch = st.pitch;
    OverspeedSettings roll = st.roll;
    OverspeedSettings yaw = st.yaw;
    pitch.atSpeed = guardAtSpeed(pitch.atSpeed);
    roll.atSpeed = guardAtSpeed(roll.atSpeed);
    yaw.atSpeed = guardAtSpeed(yaw.atSpeed);
    r.pitchAtSpeed = pitch.atSpeed;
    r.rollAtSpeed = roll.atSpeed;
    r.yawAtSpeed = yaw.atSpeed;

    // Smoothed forward airspeed (standing still at a drop point).
    shared.overspeedZ = in.dropPoint ? 0.0f
                                     : finiteOr(shared.overspeedZFilter * r.airZ +
                                                    (1.0f - shared.overspeedZFilter) * shared.overspeedZ,
                                                0.0f);
    const float zf = shared.overspeedZ;

    // Over-speed values.
    r.overspeedPitch = overspeedFactor(pitch, zf) + pitch.offsetValue;
    r.overspeedYaw = overspeedFactor(yaw, zf) + yaw.offsetValue;
    r.overspeedRoll = overspeedFactor(roll, zf) + roll.offsetValue;
    const float oPitch = r.overspeedPitch;
    const float oYaw = r.overspeedYaw;
    const float oRoll = r.overspeedRoll;

    // Climb reduction: lift fades with horizontal speed, and with vertical speed in the sense the
    // collective pushes.
    const float b = st.throttleBiasOffset + in.throttle;
    const float vertical = std::fabs(ay) / st.climbReductionWithVerticalSpeedAtSpeed;
    const float e = (ay > 0.0f && b > 0.0f) || (ay < 0.0f && b < 0.0f) ? vertical : -vertical;
    // A 0/0 exponent (no speed and a zero speed scale) is read as no reduction.
    const float horizontalExp = finiteOr(std::fabs(xz) / st.climbReductionWithSpeedAtSpeed, 0.0f);
    const float speedReduction = std::pow(st.climbReductionWithSpeed, horizontalExp);
    // The one undefined product (no lift at extreme horizontal speed times an unbounded vertical gain)
    // gives no lift.
    const float reduction =
        std::pow(st.climbReductionWithVerticalSpeed, std::isnan(e) ? 0.0f : e) * speedReduction;
    r.climb = std::isnan(reduction) ? 0.0f : std::min(0.005f, reduction);

    // Control authority.
    r.authority = finiteOr(std::min(0.1f, speedReduction), 0.1f);
    const float a = r.authority;

    // Raw force terms.
    const float f = in.cyclicForward;
    const float c = in.cyclicSide;
    r.rawCommon = st.throttleBiasMultiplier * m * g * b * r.climb;
    r.rawPitch = (f - 0.5f) * 20.0f * 55.5f * (20.0f * a) +
                 m * (pitch.vibration * in.vibrationPitch + pitch.multiplier) * oPitch -
                 m * uFwd * std::min(0.1f, st.pitchReductionWithMassFactor);
    float rl =
        m * uRight * std::min(0.1f, st.rollReductionWithMassFactor) *
            std::pow(st.rollReductionWithSpeed, std::pow(std::fabs(xz) / st.rollReductionWithSpeedAtSpeed,
                                                         st.rollReductionWithSpeedSmooth)) +
        pf * m * uUp * uUp * uUp * (roll.vibration * in.vibrationRoll + roll.multiplier) * oRoll *
            sign(st.overspeedRollFactor) +
        (c - 0.5f) * 100.0f * 1.9f * (20.0f * a);
    // Roll-rate correction: a roll command that would speed up the current roll is cut back.
    const float wz = in.rollRate;
    const float q = std::pow(
        1.0f + st.rollReductionWithRollSpeed,
        std::pow(std::fabs(wz) / st.rollReductionWithRollSpeedAtSpeed, st.rollReductionWithRollSpeedSmooth));
    if (wz > 0.0f && rl < 0.0f) {
        rl += m * (q - 1.0f);
    } else if (wz <= 0.0f && rl > 0.0f) {
        rl -= m * (q - 1.0f);
    }
    r.rawRoll = clampTo(rl, -0.1f * m, 0.1f * m);
    r.rawYaw = st.yawForceMultiplier * (in.rudder - 0.5f) +
               pf * m * (yaw.vibration * in.vibrationYaw + yaw.multiplier) * oYaw;

    // Smoothing into the aircraft's shared terms.
    const float cF = smooth(shared.common, r.rawCommon, st.commonFilter);
    const float pF = smooth(shared.pitch, r.rawPitch, st.pitchFilter);
    const float rF = smooth(shared.roll, r.rawRoll, st.rollFilter);
    const float yF = smooth(shared.yaw, r.rawYaw, st.yawFilter);
    const float dF = smooth(shared.dumper, r.rawDumper, st.dumperFilter);

    // Lift-point forces.
    const float fr = st.throttleForwardRearOffset;
    const float lr = st.throttleLeftRightOffset;
    const float cFront = fr > 0.0f ? cF * (1.0f + fr) : cF;
    const float cRear = fr < 0.0f ? cF * (1.0f - fr) : cF;
    const float cLeft = lr < 0.0f ? cF * (1.0f + lr) : cF;
    const float cRight = lr < 0.0f ? cF * (1.0f - lr) : cF;
    const float gain = P / 6.0f;
    // A point force that is not a number (0 × ∞ from extreme values) pushes nothing.
    const auto point = [](float force, float limit) { return finiteOr(clampTo(force, -limit, limit), 0.0f); };
    std::array<float, 4> lift{
        point(dF + pf * (gain + st.basicRotorProjectedVelocityForwardOffset) * (pF + cFront), 100.0f * m),
        point(dF + pf * (gain + st.basicRotorProjectedVelocityRearOffset) * (cRear - pF), 100.0f * m),
        point(dF + pf * (gain + st.basicRotorProjectedVelocityLeftOffset) * (rF + cLeft), 150.0f * m),
        point(dF + pf * (gain + st.basicRotorProjectedVelocityRightOffset) * (cRight - rF), 150.0f * m)};

    // Air density correction (an undefined or unbounded one gives no rotor force).
    r.density =
        finiteOr(std::pow(in.airdensity / st.basicRotorAirdensityBias, st.basicRotorAirdensityExp), 0.0f);
    const float rho = r.density;

    // The forces, density included.
    for (std::size_t i = 0; i < lift.size(); ++i) {
        r.liftForce[i] = finiteOr(rho * lift[i], 0.0f);
    }
    r.liftPointDistance = st.basicRotorBladeForcePoint * L;
    r.tailForce = finiteOr(-rho * yF, 0.0f);

    // Rotation damping, weaker at speed.
    r.angularVelocityScale = (100.0f - P) / 105.0f;

    // Over-speed shake.
    r.shake = std::fabs(oYaw) > 0.1f || std::fabs(oPitch) > 0.1f;
    r.shakeRight = finiteOr(oYaw * (yaw.vibration * in.vibrationYaw), 0.0f);
    r.shakeUp = finiteOr(oPitch * (pitch.vibration * in.vibrationPitch), 0.0f);

    // Displayed revolution speed.
    r.driveRpm = finiteOr(
        pf * st.theoreticalTargetRpms *
            (1.0f + st.basicRotorVariationMultiplier * ay / (yaw.atSpeed + roll.atSpeed + pitch.atSpeed)),
        0.0f);
    return r;
}

} // namespace kex::rotor
