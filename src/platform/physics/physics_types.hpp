#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/render/bounds.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace engine {

/// How a force or torque given to a rigid body is interpreted.
/// Values are contiguous so settings can name them (see kForceModeNames).
enum class ForceMode : std::uint8_t {
    Force,          ///< newtons (or newton metres), integrated over the step, divided by mass (inertia)
    Acceleration,   ///< metres per second squared (or rad/s²), integrated over the step, mass ignored
    Impulse,        ///< newton seconds, applied at once, divided by mass (inertia)
    VelocityChange, ///< metres per second (or rad/s), applied at once, mass ignored
};
inline constexpr std::array<std::string_view, 4> kForceModeNames{"Force", "Acceleration", "Impulse",
                                                                 "VelocityChange"};

/// Degrees of freedom a rigid body may not use. Positions freeze along world axes, rotations about
/// the body's own axes (exact when those axes stay aligned with the world's, as for an upright body).
enum class RigidbodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
[[nodiscard]] constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
[[nodiscard]] constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
[[nodiscard]] constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<unsigned>(a) &
                                             static_cast<unsigned>(RigidbodyConstraints::FreezeAll));
}
/// True when every flag of b is set in a.
[[nodiscard]] constexpr bool hasAll(RigidbodyConstraints a, RigidbodyConstraints b) {
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) == static_cast<unsigned>(b);
}

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction : std::uint8_t {
    UseGlobal, ///< as Physics::queriesHitTriggers() says (false unless changed)
    Ignore,
    Collide,
};

/// A body's mass frame in its object's frame (no scale).
struct MassProperties {
    Vector3 centerOfMass{};       ///< m
    Vector3 inertia{};            ///< principal moments, kg·m²
    Quaternion inertiaRotation{}; ///< turns the object's axes into the principal axes
};

/// First (or one of all) collider hit by a ray.
struct RaycastHit {
    Vector3 point{};   ///< m, world space
    Vector3 normal{};  ///< surface normal at the hit, unit length, facing the ray
    float distance{0}; ///< from the ray's origin, metres
    Collider* collider{nullptr};
    Rigidbody* rigidbody{nullptr}; ///< the collider's body, or nullptr for a static collider
    Transform* transform{nullptr}; ///< the body's transform when there is one, else the collider's
    int triangleIndex{-1};         ///< triangle of a mesh collider, else -1
};

/// The ground contact of a wheel.
struct WheelHit {
    Vector3 point{};       ///< contact point on the ground, m, world space
    Vector3 normal{};      ///< ground normal, unit length
    Vector3 forwardDir{};  ///< rolling direction on the ground (steer applied)
    Vector3 sidewaysDir{}; ///< to the wheel's right on the ground
    float force{0};        ///< suspension force pressing the wheel on the ground, newtons
    float forwardSlip{
        0}; ///< (ground speed − wheel surface speed) / speed: negative when driving, positive when braking
    float sidewaysSlip{0}; ///< slip angle in radians, positive when sliding to the right
    Collider* collider{nullptr};
};

/// Spring of a wheel's suspension.
struct JointSpring {
    float spring{0};         ///< newtons per metre of compression
    float damper{0};         ///< newtons per metre per second of compression speed
    float targetPosition{0}; ///< 0 to 1: compression at which the spring pushes nothing (0 fully extended)
};

/// Tyre grip as a function of slip: rises from 0 to the extremum (zero slope there), falls to the
/// asymptote (zero slope again), then stays. The value is a friction coefficient: force = value ×
/// stiffness × the wheel's load.
struct WheelFrictionCurve {
    /// Slip of the most grip: a slip ratio (forward curves) or radians of slip angle (sideways curves).
    float extremumSlip{1};
    float extremumValue{1}; ///< friction coefficient at the extremum (no unit)
    /// Slip from which the grip stays at the asymptote, in the same unit as extremumSlip.
    float asymptoteSlip{2};
    float asymptoteValue{0.5f}; ///< friction coefficient past the asymptote (no unit)
    float stiffness{1};         ///< multiplies the whole curve (no unit)

    /// Grip coefficient (stiffness applied) at |slip|.
    [[nodiscard]] float evaluate(float slip) const {
        const float s = std::fabs(slip);
        float v;
        if (s <= 0.0f) {
            v = 0.0f;
        } else if (s < extremumSlip) {
            // Quadratic rise: slope 2·value/slip at zero slip, flat at the extremum.
            const float t = s / extremumSlip;
            v = extremumValue * t * (2.0f - t);
        } else if (s < asymptoteSlip) {
            const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
            v = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
        } else {
            v = s <= extremumSlip ? extremumValue : asymptoteValue;
        }
        return v * stiffness;
    }
};

} // namespace engine
