#pragma once

#include "flight/fwd.hpp"
#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"
#include "platform/physics/physics_types.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kex {

/// The local axis a visible wheel spins about.
enum class GLandingGearRotatingAxis : std::int32_t { none = 0, right = 1, up = 2, forward = 3 };
inline constexpr std::array<std::string_view, 4> kLandingGearRotatingAxisNames{"none", "right", "up",
                                                                               "forward"};

/// A landing-gear wheel of an aircraft, on the node of the platform's wheel. Each physics step it brakes the
/// wheel from the aircraft's brake channel (with a parking brake at low speed and a locked wheel once
/// crashed), lets the tyre's grip fall with speed, drives the wheel when asked, and moves the visible
/// suspension and wheel.
///
/// Every field is a public setting; the listed values are the defaults.
class GLandingGear : public engine::Behaviour {
    ENGINE_COMPONENT(GLandingGear)
  public:
    using GLandingGearRotatingAxis = kex::GLandingGearRotatingAxis;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void fixedUpdate() override;

    /// Looks for a GAircraft on obj and then its parents, at most maxdeep levels up; stores it and returns
    /// whether one was found.
    bool FindGAircraft(const engine::GameObject* obj, int maxdeep);

    /// The aircraft this wheel belongs to (found at start).
    engine::Ref<GAircraft> gAircraft;
    /// The platform wheel on the same node (found at start).
    engine::Ref<engine::WheelCollider> wheelcollider;

    float brakeForce_filtered{0};   ///< N·m, smoothed brake torque set on the wheel
    float brakeForce_unfiltered{0}; ///< N·m, this step's raw brake torque
    float brakeForce_filter{0.25f}; ///< smoothing rate per step
    float brakeForce{1000};         ///< N·m at full brakes, up to brakeForceHighSpeedThreshold
    float brakeForceHighSpeed{1000};
    float brakeForceHighSpeedThreshold{999}; ///< m/s
    float brakeForceHighSpeedExponent{0};
    bool enabledParkAutoBrake{true};
    float parkAutoBrakeSpeedThreshold{2}; ///< m/s
    bool parkAutoBrakeSpeedThresholdForce{true};
    float parkAutoBrakeForce{25};   ///< N·m
    float brakeResidualForce{1};    ///< N·m when no brake is applied
    float brakeBrokenForce{100000}; ///< N·m once the aircraft has crashed
    float frictionExponentBaseCoefficient{2};
    float frictionExponentDivisorCoefficient{30}; ///< grip halves every this many m/s with base 2
    float forwardFrictionExtremumValue{20000};
    float forwardFrictionAsymptoteValue{10000};
    float sidewaysFrictionExtremumValue{20000};
    float sidewaysFrictionAsymptoteValue{10000};
    engine::WheelFrictionCurve forwardFriction{};
    engine::WheelFrictionCurve sidewaysFriction{};
    /// The visible wheel to spin, and about which of its local axes.
    engine::Ref<engine::Transform> visibleWheelRotating;
    GLandingGearRotatingAxis visibleWheelRotatingAxis{GLandingGearRotatingAxis::none};
    float visibleWheelRotatingRpmMultiplier{1}; ///< carried; the spin uses the wheel's rpm as it is
    /// The visible suspension node that follows the ground contact along its local y.
    engine::Ref<engine::Transform> visibleWheelSuspension;
    bool enableTorque{false};
    /// "throttle" drives the wheel from the aircraft's throttle output; any other text names a named value.
    std::string torqueUsePivot{"throttle"};
    float torqueUsePivotMultiplier{10};
    engine::Vector3 visibleWheelInitialPositionRelative{};

    /// The same four references as paths a scene or model file sets (settings "gAircraft", "wheelcollider",
    /// "visibleWheelRotating", "visibleWheelSuspension"), taken at start where the matching reference
    /// above is still empty: the aircraft on the named node, the platform wheel on the named node, the
    /// named node's transform.
    engine::NodeReference gAircraftNode;
    engine::NodeReference wheelcolliderNode;
    engine::NodeReference visibleWheelRotatingNode;
    engine::NodeReference visibleWheelSuspensionNode;
    engine::WheelHit hit{};
    engine::Vector3 hitPosition{};
};

} // namespace kex
