#pragma once

#include "flight/flight_types.hpp"

#include <array>
#include <cstdint>

/// The arithmetic of one drive (engine, propeller, rotor) as plain functions: control selection,
/// revolution speed, thrust and shaft. The aircraft's drive step (GAircraft::ProcessDrives) reads the
/// scene, calls these and applies the forces.
namespace kex::aero {

/// The four channel outputs a drive can be steered by (0..1, 0.5 neutral; the throttle goes above 1 in
/// the afterburner range and below 0 in reverse).
struct ChannelOutputs {
    float throttle{0};
    float elevator{0.5f};
    float ailerons{0.5f};
    float rudder{0.5f};
};

/// Which control of the drive is being selected.
enum class DriveControl : std::uint8_t { power, cyclicForward, cyclicSide };

/// The value a selector picks: `defaultvalue` gives the control's natural channel (the rudder for the
/// throttle of `tailrotor` and `right_rotor2`, else the throttle; the elevator for the forward cyclic;
/// the ailerons for the side cyclic); `pivot` gives pivotValue (the named value of the selector's pivot).
[[nodiscard]] float selectControl(gdrive::TDrivePowerControlBy selector, DriveControl control,
                                  gdrive::TDriveType type, const ChannelOutputs& channels, float pivotValue);

/// Throttle level for a throttle value t: idle at 0, max at 1, then toward afterburner (reached at 2).
[[nodiscard]] float throttleLevel(float t, float idle, float max, float afterburner);

/// One step of the first-order filter x × (1 − f) + target × f.
[[nodiscard]] float filterStep(float current, float target, float f);

/// Settings and state of one drive that the thrust depends on.
/// Revolution speeds (rpm) below this are taken as standing still.
inline constexpr float kRestingRpm = 1e-6f;

/// The least height (m) the rotor ground-effect sum divides by: closer to the ground it grows no more.
inline constexpr float kMinGroundEffectHeight = 0.1f;

struct DriveThrustInputs {
    gdrive::TDriveType type{gdrive::TDriveType::basic};
    float driveRpm{0};       ///< after this step's speed update
    float driveOutput{0};    ///< kept by the types that do not compute it
    float bladeWashSpeed{0}; ///< kept by the types that do not compute it
    float t{0};
    float f{0.5f};
    float c{0.5f};
    std::int32_t bladeNumber{3};
    float bladeLength{0.5f};
    float bladeWidthMin{0.05f};
    float bladeWidthMax{0.15f};
    float bladeAngleYaw{20};  ///< degrees
    float bladeAnglePitch{1}; ///< degrees
    float bladeShapeCoefficient{0.9f};
    float rotorCollectiveBias{0.5f};
    float rotorCollectiveCoefficient{1};
    float rotorCyclicForwardCoefficient{0.5f};
    float rotorCyclicSideCoefficient{0.5f};
    float rotorAutorotationCoefficient{0.5f};
    float throttleMax{1};
    float throttleRpmConversionRatio{1};
    float throttleRpmConversionFilter{0.005f};
    /// 0.5 × air density × drag multiplier.
    float kdrag{0};
    /// Propeller inflow: the aircraft's velocity through the air along its forward axis.
    float inflow{0};
    /// Rotor height above the last ground hit (rotor ground-effect sum).
    float heightAboveGround{0};
};

/// Thrust and the intermediate values the aircraft keeps as scratch.
struct DriveThrust {
    float prop_v{0};   ///< blade tip speed
    float prop_vn{0};  ///< speed normal to the blade
    float prop_vnd{0}; ///< effective normal speed
    float prop_s{0};   ///< blade area
    float prop_o{0};   ///< thrust factor K
    float prop_a{0};   ///< blade angle (rotor: front quarter), radians
    float prop_a_b{0}; ///< rotor back quarter, radians
    float prop_a_l{0}; ///< rotor left quarter, radians
    float prop_a_r{0}; ///< rotor right quarter, radians
    float driveOutput{0};
    float bladeWashSpeed{0};
    float driveRpm{0}; ///< a rotor's speed after its own thrust has slowed it
    /// A rotor's share of the helicopter ground-effect sum: v_n / max(height, kMinGroundEffectHeight); 0
    /// for other types and for a rotor at or below the ground's height.
    float groundEffectTerm{0};
    /// Rotor quarter speeds v_i (front, back, left, right) and each quarter's lift K × 0.25 × v_i × |v_i|.
    std::array<float, 4> quarterSpeed{};
    std::array<float, 4> quarterLift{};
};

/// Revolution speed after this step's update: the throttle types run toward conversion ratio × level ×
/// nitro, `rotor` and `tailrotor` toward ratio × throttleMax whatever the throttle; every other type is
/// unchanged.
[[nodiscard]] float stepDriveRpm(gdrive::TDriveType type, float driveRpm, float t, float throttleIdle,
                                 float throttleMax, float throttleAfterburner, float conversionRatio,
                                 float conversionFilter, float nitroMultiplier);

/// Thrust of one drive by its type (the scratch values follow the thrust's derivation).
[[nodiscard]] DriveThrust computeDriveThrust(const DriveThrustInputs& in);

/// Shaft angle after dt seconds at rpm: advances rpm / 60 × dt revolutions and wraps by 3600000 once
/// past it.
[[nodiscard]] float advanceShaft(float shaft, float rpm, float dt);

/// The share of blade mass in the total mass, for the rotor's gyroscopic correction; 0 when the total
/// mass is 0 (the correction is then skipped).
[[nodiscard]] float gyroscopicCoefficient(float bodyMass, float bladeMass, std::int32_t bladeNumber);

} // namespace kex::aero
