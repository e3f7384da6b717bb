#pragma once

#include "platform/math.hpp"

#include <array>
#include <cstdint>

/// The tuned helicopter model of a labelled `rotor_basic` drive, as a plain function: the throttle channel
/// gives a common lift, the cyclic values pitch and roll forces, the rudder a yaw force at a tail point, a
/// damper resists vertical airflow through the rotor disc and speed-dependent over-speed terms make fast
/// flight harder and shake the aircraft. GAircraft::ProcessDriveRotorBasic reads the scene, calls
/// stepRotorBasic and applies what it returns to the rigid body.
namespace kex::rotor {

/// One over-speed term (pitch, roll or yaw): a factor that grows exponentially with forward airspeed past
/// an offset speed, and the vibrator that shakes it.
struct OverspeedSettings {
    float exponent{2};
    float atSpeed{262.5f}; ///< speed scale, units per second; at most 0.1 is raised to 0.1
    float min{0.1f};
    float max{20};
    float offsetSpeed{-85}; ///< added to the forward airspeed
    float offsetValue{-0.1f};
    float multiplier{1};
    float vibration{1}; ///< weight of the vibrator value
    std::int32_t vibratorId{3};
};

/// The drive settings the model reads; the defaults are those of a labelled drive.
struct RotorBasicSettings {
    bool powered{true};
    float poweredFactorFilter{0.005f}; ///< per step
    float theoreticalTargetRpms{700};  ///< displayed speed, revolutions per minute
    float basicRotorVariationMultiplier{1};
    float throttleBiasOffset{0.05f};    ///< added to the throttle channel
    float throttleBiasMultiplier{1.1f}; ///< lift per unit of weight
    float throttleForwardRearOffset{-1.1f};
    float throttleLeftRightOffset{0};
    float yawForceMultiplier{50000}; ///< force units per unit of rudder deflection
    float dumperForceMultiplier{0.875f};
    float commonFilter{0.9f}; ///< smoothing rates per step of the five force terms
    float pitchFilter{0.1f};
    float rollFilter{0.1f};
    float yawFilter{0.1f};
    float dumperFilter{0.1f};
    float bladeLength{0.5f};               ///< rotor radius
    float basicRotorBladeForcePoint{0.1f}; ///< lift points from the hub, fraction of bladeLength
    float basicRotorAirdensityBias{1.201194f};
    float basicRotorAirdensityExp{3.3f};
    float basicRotorVelocityFactor{10};
    float basicRotorProjectedVelocityFactor{100};
    float basicRotorProjectedVelocityMultiplier{10};
    float basicRotorProjectedVelocityForwardOffset{205.5f}; ///< base gains of the four lift points
    float basicRotorProjectedVelocityRearOffset{205.5f};
    float basicRotorProjectedVelocityLeftOffset{290};
    float basicRotorProjectedVelocityRightOffset{290};
    OverspeedSettings pitch{};
    OverspeedSettings roll{3, 431.25f, 0.1f, 100, -65, -0.1f, 1, 1, 4};
    OverspeedSettings yaw{100, 525, 1, 1000000, 0, -1, 1, 1, 5};
    float overspeedRollFactor{45}; ///< only its sign: direction of the roll over-speed term
    float climbReductionWithSpeed{0.15f};
    float climbReductionWithSpeedAtSpeed{50};
    float climbReductionWithVerticalSpeed{0.1f};
    float climbReductionWithVerticalSpeedAtSpeed{5.5f};
    float pitchReductionWithMassFactor{0.001f};
    float rollReductionWithMassFactor{0.02f};
    float rollReductionWithSpeed{0.1f};
    float rollReductionWithSpeedAtSpeed{50};
    float rollReductionWithSpeedSmooth{2.5f};
    float rollReductionWithRollSpeed{2};
    float rollReductionWithRollSpeedAtSpeed{2.5f}; ///< radians per second
    float rollReductionWithRollSpeedSmooth{10};
};

/// The smoothed terms every `rotor_basic` drive of one aircraft shares (they live in the aircraft, so
/// several such drives mix them).
struct RotorBasicShared {
    float common{0};
    float pitch{0};
    float roll{0};
    float yaw{0};
    float dumper{0};
    float overspeedZ{0};           ///< smoothed forward airspeed
    float overspeedZFilter{0.45f}; ///< its smoothing rate per step
};

/// What one step of the model reads from the scene.
struct RotorBasicInputs {
    /// The drive's velocity through the air (world frame, already divided by the simulation scale).
    engine::Vector3 airVelocity{};
    /// The drive node's world axes.
    engine::Vector3 driveRight{1, 0, 0};
    engine::Vector3 driveUp{0, 1, 0};
    engine::Vector3 driveForward{0, 0, 1};
    float cyclicForward{0.5f}; ///< f
    float cyclicSide{0.5f};    ///< c
    float throttle{0};         ///< the throttle channel output
    float rudder{0.5f};        ///< the rudder channel output
    float airdensity{0};       ///< as the previous surface step left it
    float kdrag{0};            ///< as the previous surface step left it
    float mass{0};             ///< body mass
    float gravity{9.81f};      ///< magnitude of the gravity vector
    /// Angular velocity about the aircraft's forward axis (its local z), radians per second.
    float rollRate{0};
    float poweredFactor{0}; ///< the drive's factor from the previous step
    bool firstFramesComplete{false};
    bool dropPoint{false};
    /// Soft helicopter ground effect applies (its kind is chosen and the ground is within probe range).
    bool groundEffectSoft{false};
    float heightAboveGround{0}; ///< drive world y minus the last ground hit's y
    float groundEffectMaxValue{10};
    float groundEffectCoefficient{0.01f};
    float groundEffectCoefficientDistance{10};
    /// The three vibrator values of this step (drawn in the order roll, yaw, pitch).
    float vibrationRoll{0};
    float vibrationYaw{0};
    float vibrationPitch{0};
};

/// Lift points, in the order the forces are applied.
enum class LiftPoint : std::uint8_t { front, rear, left, right };

/// What one step of the model produces.
struct RotorBasicResult {
    float poweredFactor{0}; ///< pf, to store in the drive
    float groundLift{1};    ///< k_g
    float airX{0};          ///< air velocity along the drive's right, up and forward axes
    float airY{0};
    float airZ{0};
    float airXZ{0};          ///< horizontal airspeed across the disc
    float speedGain{0};      ///< P
    float overspeedPitch{0}; ///< O values
    float overspeedRoll{0};
    float overspeedYaw{0};
    float climb{0};     ///< lift reduction with speed
    float authority{0}; ///< control authority a
    float rawCommon{0}; ///< terms before smoothing
    float rawPitch{0};
    float rawRoll{0};
    float rawYaw{0};
    float rawDumper{0};
    /// Force along the drive's up axis at each lift point, density included (index by LiftPoint).
    std::array<float, 4> liftForce{};
    float liftPointDistance{0}; ///< from the hub, along the drive's forward and right axes
    float density{0};           ///< ρ
    /// Force along the drive's right axis at the tail point, density included.
    float tailForce{0};
    /// The body's angular velocity is multiplied by this, every step.
    float angularVelocityScale{1};
    /// Velocity nudge along the aircraft's right and up axes; applied only when shake is set.
    bool shake{false};
    float shakeRight{0};
    float shakeUp{0};
    float driveRpm{0}; ///< displayed revolution speed
    /// The over-speed speed scales after the guard (to store back in the drive).
    float pitchAtSpeed{0};
    float rollAtSpeed{0};
    float yawAtSpeed{0};
};

/// One over-speed factor F for forward airspeed zf: E^(max(0, |zf| + offsetSpeed) / atSpeed) − 1 in
/// magnitude, kept within [min, max].
[[nodiscard]] float overspeedFactor(const OverspeedSettings& s, float zf);

/// One step of the model. Updates the shared smoothed terms; everything else is in the result. The
/// smoothed terms, forces, damping, nudge and displayed speed stay finite whatever the inputs (the raw
/// terms are reported as computed).
[[nodiscard]] RotorBasicResult stepRotorBasic(const RotorBasicSettings& settings, const RotorBasicInputs& in,
                                              RotorBasicShared& shared);

} // namespace kex::rotor
