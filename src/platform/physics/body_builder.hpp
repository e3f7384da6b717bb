#pragma once

// The body half of a physics world: a body's compound shape from its parts, its mass properties
// (centre of mass, principal moments and axes, uniform density over the solid parts) and the Bullet body
// set up the way the world simulates every body. Pure functions of what they are given: the world owns
// the records they read and the objects they make.

#include "platform/math.hpp"
#include "platform/physics/physics_types.hpp"

#include <memory>
#include <vector>

class btCollisionShape;
class btRigidBody;
class btTransform;

namespace engine {

/// One solid part of a body, as its mass properties see it.
struct MassPart {
    float volume{0};            ///< m³
    Vector3 unitInertia{};      ///< inertia per unit density about the part's centre, in its own axes, m⁵
    Vector3 localPosition{};    ///< part centre in the body's object frame (no scale), m
    Quaternion localRotation{}; ///< part axes in the body's object frame
};

/// Which of a body's mass properties come from its parts (the others are the body's own settings).
struct MassSettings {
    float mass{1}; ///< kg
    /// The body object's scale, a factor: a body without solid parts gets a stand-in box this big, m.
    Vector3 lossyScale{1, 1, 1};
    bool autoCenterOfMass{true}; ///< the centre of mass comes from the parts
    bool autoInertia{true};      ///< the principal moments and axes come from the parts
};

/// Updates the computed members of properties from the parts (uniform density). A body without solid
/// parts gets the inertia of a solid box of its object's scale, centred on its object.
void computeMassProperties(const std::vector<MassPart>& parts, const MassSettings& settings,
                           MassProperties& properties);

/// One child of a compound: its shape and its pose in the body's object frame.
struct CompoundChild {
    btCollisionShape* shape{nullptr};
    Vector3 localPosition{}; ///< m
    Quaternion localRotation{};
};

/// The shape of a body: the children in order, moved into the simulated frame by toFrame; an empty
/// shape without children.
[[nodiscard]] std::unique_ptr<btCollisionShape> buildBodyShape(const std::vector<CompoundChild>& children,
                                                               const btTransform& toFrame);

/// Bullet's friction for every object: Bullet multiplies the two sides' values, √0.6 gives every pair 0.6.
inline constexpr float kBodyFriction = 0.7745967f;

/// A new Bullet body on a shape, never sleeping, no damping or gravity of Bullet's own.
[[nodiscard]] std::unique_ptr<btRigidBody> makeBulletBody(btCollisionShape& shape, float mass,
                                                          const Vector3& inertia);
/// Sets mass, inertia (both zero for a kinematic body) and the flags the world simulates every body with.
void configureBulletBody(btRigidBody& body, btCollisionShape& shape, float mass, const Vector3& inertia,
                         bool kinematic);

} // namespace engine
