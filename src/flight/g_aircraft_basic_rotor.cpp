// The basic rotor model of labelled `rotor_basic` drives inside the drive step: reads the drive node, the
// body and the aircraft's channels, runs rotor::stepRotorBasic and applies its forces, rotation damping and
// velocity nudge to the rigid body.

#include "flight/engine_access.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/rotor_basic.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

namespace kex {

namespace {

using engine::Vector3;

// The braces fill OverspeedSettings by position, so the parameters must stay in the order of its
// members. The first eight are plain floats, and swapping two of them would still compile.
rotor::OverspeedSettings overspeed(float exponent, float atSpeed, float min, float max, float offsetSpeed,
                                   float offsetValue, float multiplier, float vibration,
                                   std::int32_t vibratorId) {
    return {exponent, atSpeed, min, max, offsetSpeed, offsetValue, multiplier, vibration, vibratorId};
}

// Builds a fresh copy of the drive's tuning on each step, so a value changed on the drive takes
// effect at the next step. A setting that is not copied here stays at whatever RotorBasicSettings
// starts with, so a new field needs a line here too.
rotor::RotorBasicSettings settingsOf(const GAircraft::LabeledSurfaceDriveDesc& d) {
    rotor::RotorBasicSettings s;
    s.powered = d.powered;
    s.poweredFactorFilter = d.poweredFactorFilter;
    s.theoreticalTargetRpms = d.theoreticalTargetRpms;
    s.basicRotorVariationMultiplier = d.basicRotorVariationMultiplier;
    s.throttleBiasOffset = d.throttleBiasOffset;
    s.throttleBiasMultiplier = d.throttleBiasMultiplier;
    s.throttleForwardRearOffset = d.throttleForwardRearOffset;
    s.throttleLeftRightOffset = d.throttleLeftRightOffset;
    s.yawForceMultiplier = d.yawForceMultiplier;
    s.dumperForceMultiplier = d.dumperForceMultiplier;
    s.commonFilter = d.commonFilter;
    s.pitchFilter = d.pitchFilter;
    s.rollFilter = d.rollFilter;
    s.yawFilter = d.yawFilter;
    s.dumperFilter = d.dumperFilter;
    s.bladeLength = d.bladeLength;
    s.basicRotorBladeForcePoint = d.basicRotorBladeForcePoint;
    s.basicRotorAirdensityBias = d.basicRotorAirdensityBias;
    s.basicRotorAirdensityExp = d.basicRotorAirdensityExp;
    s.basicRotorVelocityFactor = d.basicRotorVelocityFactor;
    s.basicRotorProjectedVelocityFactor = d.basicRotorProjectedVelocityFactor;
    s.basicRotorProjectedVelocityMultiplier = d.basicRotorProjectedVelocityMultiplier;
    s.basicRotorProjectedVelocityForwardOffset = d.basicRotorProjectedVelocityForwardOffset;
    s.basicRotorProjectedVelocityRearOffset = d.basicRotorProjectedVelocityRearOffset;
    s.basicRotorProjectedVelocityLeftOffset = d.basicRotorProjectedVelocityLeftOffset;
    s.basicRotorProjectedVelocityRightOffset = d.basicRotorProjectedVelocityRightOffset;
    // The at-speed values passed for pitch, roll and yaw are not fixed tuning:
    // ProcessDriveRotorBasic overwrites them on the drive after each step, so this reads the
    // result of the previous one.
    s.pitch = overspeed(
        d.overspeedPitchFactorExponent, d.overspeedPitchFactorAtSpeed, d.overspeedPitchFactorMin,
        d.overspeedPitchFactorMax, d.overspeedPitchFactorOffsetSpeed, d.overspeedPitchFactorOffsetValue,
        d.overspeedPitchFactorMultiplier, d.overspeedPitchFactorVibration, d.overspeedPitchFactorVibratorId);
    s.roll = overspeed(d.overspeedRollFactorExponent, d.overspeedRollFactorAtSpeed, d.overspeedRollFactorMin,
                       d.overspeedRollFactorMax, d.overspeedRollFactorOffsetSpeed,
                       d.overspeedRollFactorOffsetValue, d.overspeedRollFactorMultiplier,
                       d.overspeedRollFactorVibration, d.overspeedRollFactorVibratorId);
    s.yaw = overspeed(d.overspeedYawFactorExponent, d.overspeedYawFactorAtSpeed, d.overspeedYawFactorMin,
                      d.overspeedYawFactorMax, d.overspeedYawFactorOffsetSpeed,
                      d.overspeedYawFactorOffsetValue, d.overspeedYawFactorMultiplier,
                      d.overspeedYawFactorVibration, d.overspeedYawFactorVibratorId);
    s.overspeedRollFactor = d.overspeedRollFactor;
    s.climbReductionWithSpeed = d.climbReductionWithSpeed;
    s.climbReductionWithSpeedAtSpeed = d.climbReductionWithSpeedAtSpeed;
    s.climbReductionWithVerticalSpeed = d.climbReductionWithVerticalSpeed;
    s.climbReductionWithVerticalSpeedAtSpeed = d.climbReductionWithVerticalSpeedAtSpeed;
    s.pitchReductionWithMassFactor = d.pitchReductionWithMassFactor;
    s.rollReductionWithMassFactor = d.rollReductionWithMassFactor;
    s.rollReductionWithSpeed = d.rollReductionWithSpeed;
    s.rollReductionWithSpeedAtSpeed = d.rollReductionWithSpeedAtSpeed;
    s.rollReductionWithSpeedSmooth = d.rollReductionWithSpeedSmooth;
    s.rollReductionWithRollSpeed = d.rollReductionWithRollSpeed;
    s.rollReductionWithRollSpeedAtSpeed = d.rollReductionWithRollSpeedAtSpeed;
    s.rollReductionWithRollSpeedSmooth = d.rollReductionWithRollSpeedSmooth;
    return s;
}

} // namespace

// Works in three stages: gather the inputs, run the model on copies, then store the new state and
// push the body. f is the forward cyclic and c the side cyclic. A drive without a node returns
// before anything is read or changed, so its filters and the vibrators stand still for that step.
void GAircraft::ProcessDriveRotorBasic(LabeledSurfaceDriveDesc& drive, float f, float c) {
    engine::GameObject* node = drive.node.get();
    if (node == nullptr) {
        return;
    }
    // Two frames are in use: the node's transform gives the rotor's axes and hub position, while
    // the aircraft's own gives the roll rate and the directions of the shake.
    const engine::Transform& t = node->transform();
    const engine::Transform& self = transform();
    engine::Rigidbody* rb = body();

    rotor::RotorBasicInputs in;
    // Taken from a member of the aircraft, so tmp_v must already hold the air velocity for this
    // drive when the method is called.
    in.airVelocity = tmp_v;
    in.driveRight = t.right();
    in.driveUp = t.up();
    in.driveForward = t.forward();
    in.cyclicForward = f;
    in.cyclicSide = c;
    in.throttle = inputThrottle_output;
    in.rudder = inputRudder_output;
    in.airdensity = airdensity;
    in.kdrag = kdrag;
    // Without a body the mass and roll rate are passed as 0 and the model still runs, so the
    // filters and the rpm keep advancing.
    in.mass = rb != nullptr ? rb->mass() : 0.0f;
    // Only the size of gravity is used: (0, -9.81, 0) becomes 9.81.
    in.gravity = engine::Physics::gravity().magnitude();
    // The body's angular velocity is in world space. Turning it into the aircraft's frame first
    // makes z the rate around the aircraft's own axis, whatever its heading.
    in.rollRate = rb != nullptr ? self.inverseTransformDirection(rb->angularVelocity()).z : 0.0f;
    in.poweredFactor = drive.poweredFactor;
    in.firstFramesComplete = simulationFirstFrames_complete;
    in.dropPoint = GAircraftDropPointVelocity;
    const Vector3 p = t.position();
    // The distance test is strict: with a probe distance of 20, a ground distance of 19.9 counts
    // and exactly 20 does not.
    in.groundEffectSoft = kineticsGroundEffect == TGroundEffectType::helicoptersoft &&
                          distanceToGround < kineticsGroundEffectProbeMaxDistance;
    // Measured from the rotor's node, not from the aircraft's origin: a hub at y 105 over ground
    // at 100 gives 5.
    in.heightAboveGround = p.y - yPositionOfGround;
    in.groundEffectMaxValue = kineticsGroundEffectMaxValue;
    in.groundEffectCoefficient = kineticsGroundEffectCoeficient;
    in.groundEffectCoefficientDistance = kineticsGroundEffectCoeficientDistance;
    // The vibrators draw from one shared generator: this order is part of the model.
    const float dt = engine::Time::fixedDeltaTime();
    // The draws go roll, yaw, pitch, unlike the pitch, roll, yaw order of the settings. They are
    // made even when there is no body, so the generator advances equally in both cases.
    in.vibrationRoll = vibration_2(drive.overspeedRollFactorVibratorId, dt);
    in.vibrationYaw = vibration_2(drive.overspeedYawFactorVibratorId, dt);
    in.vibrationPitch = vibration_2(drive.overspeedPitchFactorVibratorId, dt);

    // These filter values belong to the aircraft, not to the drive, so a second basic rotor
    // carries on from what the first one left. They are filled in by position, and
    // overspeed_tmp_z_filter is the only one not stored back below.
    rotor::RotorBasicShared shared{engine_force_common_filtered, engine_force_pitch_filtered,
                                   engine_force_roll_filtered,   engine_force_yaw_filtered,
                                   engine_force_dumper_filtered, overspeed_tmp_z_filtered,
                                   overspeed_tmp_z_filter};
    const rotor::RotorBasicResult r = rotor::stepRotorBasic(settingsOf(drive), in, shared);

    // Stored before the check for a body, so the filters carry over to the next step even when no
    // force can be applied.
    engine_force_common_filtered = shared.common;
    engine_force_pitch_filtered = shared.pitch;
    engine_force_roll_filtered = shared.roll;
    engine_force_yaw_filtered = shared.yaw;
    engine_force_dumper_filtered = shared.dumper;
    overspeed_tmp_z_filtered = shared.overspeedZ;
    // Both an input and a result, kept per drive, so each rotor builds up or loses power on its
    // own.
    drive.poweredFactor = r.poweredFactor;
    drive.overspeedPitchFactorAtSpeed = r.pitchAtSpeed;
    drive.overspeedRollFactorAtSpeed = r.rollAtSpeed;
    drive.overspeedYawFactorAtSpeed = r.yawAtSpeed;
    drive.drive_rpm = r.driveRpm;
    // These members hold one value for the whole aircraft, so with several rotors the last one
    // stepped decides what later readers see.
    ProcessLiftnDragOfElement_klift = r.groundLift;
    tmp_x = r.airX;
    tmp_y = r.airY;
    tmp_z = r.airZ;
    tmp_xz = r.airXZ;

    if (rb == nullptr) {
        return;
    }
    // Four lift points around the hub and the tail force.
    if (simulationForcesActive) {
        // The lift acts along the node's up axis, so tilting the node tilts the thrust.
        // Differences between opposite points turn the aircraft: 110 in front and 90 at the rear,
        // each 2 from the hub, give 200 of lift and a moment of 110 * 2 - 90 * 2 = 40 raising the
        // front.
        const Vector3 up = t.up();
        const Vector3 forwardArm = t.forward() * r.liftPointDistance;
        const Vector3 rightArm = t.right() * r.liftPointDistance;
        using rotor::LiftPoint;
        // The enum value is the index, so the order of liftForce must follow LiftPoint.
        const auto at = [&r](LiftPoint i) { return r.liftForce[static_cast<std::size_t>(i)]; };
        engine_access::addForceAtPosition(*rb, up * at(LiftPoint::front), p + forwardArm);
        engine_access::addForceAtPosition(*rb, up * at(LiftPoint::rear), p - forwardArm);
        engine_access::addForceAtPosition(*rb, up * at(LiftPoint::left), p - rightArm);
        engine_access::addForceAtPosition(*rb, up * at(LiftPoint::right), p + rightArm);
        // Pushes sideways at an offset given in the node's own space. Its distance from the hub is
        // what turns the push into yaw.
        engine_access::addForceAtPosition(*rb, t.right() * r.tailForce,
                                          t.transformPoint(drive.basicRotorTailOffset));
    }
    // Rotation damping, whether forces are active or not.
    const Vector3 damped = rb->angularVelocity() * r.angularVelocityScale;
    // A scale of 0.98 takes a rate of 1 down to 0.98 in this step. A NaN or infinite result is
    // dropped and the body keeps its old rate, because once written it would spoil each later step
    // that reads it.
    if (damped.isFinite()) {
        rb->setAngularVelocity(damped);
    }
    // Over-speed shake.
    if (r.shake) {
        // The shake changes the velocity directly, so its size does not depend on mass here, and
        // it applies even while simulationForcesActive is off.
        const Vector3 nudged = rb->velocity() + self.right() * r.shakeRight + self.up() * r.shakeUp;
        if (nudged.isFinite()) {
            rb->setVelocity(nudged);
        }
    }
}

} // namespace kex
