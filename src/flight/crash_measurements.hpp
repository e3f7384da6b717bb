#pragma once

#include "platform/math.hpp"

#include <cstdint>
#include <string_view>

/// Crash detection of an aircraft, as plain functions of one physics step's measurements so that it can be
/// tested without a scene. GAircraft::ProcessCrashMeasurements feeds it every step.
namespace kex::crash {

/// Sink rate (m/s) above which a touchdown is a hard landing: beyond what light-aircraft landing gear is
/// built to take (about 10 ft/s). Reported, not a crash.
inline constexpr float kHardLandingSink = 3.0f;
/// Sink rate (m/s) above which a touchdown is a crash: twice the gear's design sink, where legs fold and
/// a nose wheel digs in, whatever the suspension makes of the deceleration.
inline constexpr float kCrashTouchdownSink = 6.0f;
/// Time off the ground (s) after which touching it again is a touchdown.
inline constexpr float kTouchdownAirborneTime = 1.0f;

/// The limits (the aircraft's crash settings).
struct Limits {
    float sustainedThreshold{9.5f}; ///< m/s², crashAcceleration1Threshold
    float sustainedHoldTime{1.0f};  ///< s, crashAcceleration1HoldTime
    float impactThreshold{40.0f};   ///< m/s², crashAcceleration2Threshold
    float impactHoldTime{0.1f};     ///< s, crashAcceleration2HoldTime
    float flippedThreshold{0.02f};  ///< m/s of velocity change in one step, crashAccelerationFlippedThreshold
    float touchdownSink{kCrashTouchdownSink}; ///< m/s
};

/// One physics step as the aircraft saw it.
struct Sample {
    engine::Vector3 velocity{};       ///< rigidbodyVelocity, m/s
    engine::Vector3 lastVelocity{};   ///< rigidbodyVelocity_lastValue, m/s (a step earlier)
    engine::Vector3 up{0, 1, 0};      ///< the aircraft's up axis, world
    engine::Vector3 forward{0, 0, 1}; ///< the aircraft's forward axis, world
    float dt{0.02f};                  ///< the fixed step, s
    /// A wheel stood on the ground or one of the aircraft's colliders touched something in the last step.
    bool touching{false};
};

/// The hold counters, in seconds (see measure).
struct Counters {
    float sustained{0}; ///< crashAcceleration1HoldTime_count
    float impact{0};    ///< crashAcceleration2HoldTime_count
    float flipped{0};
    float airborne{0}; ///< time since the aircraft last touched anything
};

enum class Cause : std::uint8_t { none, impact, sustained, flipped, touchdown };

[[nodiscard]] std::string_view causeName(Cause cause);

/// Advances the counters by one step and tells whether the aircraft crashed in it.
///
/// a = |Δv − max(0, Δv · forward) forward| / dt with Δv = velocity − lastVelocity is the aircraft's
/// acceleration (gravity included: a body at rest reads 0, one falling freely reads g) without any gain of
/// speed along its own nose, so that engines pushing it (a jet's afterburner take-off runs at about 1 g)
/// never count; braking, impacts and sideways knocks do.
/// - Impact: while touching and a > impactThreshold, the impact counter grows by dt × a / impactThreshold,
///   the time the same velocity change would take at exactly the threshold; at impactHoldTime or more it
///   is a crash. With the defaults: more than 4 m/s of velocity lost or gained at over 40 m/s² while in
///   contact, such as a sink of 4 m/s (790 ft/min) stopped at once by the ground. A firm landing whose
///   suspension takes up 2 m/s does not reach it; one step's spike counts as much as the same change
///   spread over several steps, so the rule does not depend on the step size.
/// - Sustained: the same with sustainedThreshold and sustainedHoldTime (by default 9.5 m/s of speed lost
///   at over 9.5 m/s² while in contact: sliding on the belly, cartwheeling).
/// Each counter restarts from 0 in any step that does not meet its condition. Both rules require contact,
/// so manoeuvres in the air (a pull of several g, a free fall) never crash.
/// - Flipped: the up axis points below the horizon, the speed is under 1 m/s and the velocity changed by
///   less than flippedThreshold in the step (lying still: a falling body changes by g × dt); the flipped
///   counter grows by dt and at sustainedHoldTime it is a crash.
/// - Touchdown: the first step touching after kTouchdownAirborneTime or more without contact, when the
///   step before it sank faster than touchdownSink (6 m/s by default, about 1,200 ft/min). The suspension
///   can spread such an arrival over several steps so that the impact rule misses it (a nose-first
///   touchdown at 7.5 m/s did), but no landing gear survives it.
[[nodiscard]] Cause measure(const Limits& limits, const Sample& sample, Counters& counters);

} // namespace kex::crash
