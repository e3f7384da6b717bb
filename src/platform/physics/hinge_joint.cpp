/*
 * Builds Bullet's hinge constraint, with optional limits, and measures the current angle from the
 * objects' poses. Building and checking use the same clamping, so withinLimits() judges by the
 * range that Bullet would be given for the current fields.
 */
#include "platform/physics/hinge_joint.hpp"

#include "platform/registry.hpp"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegrees = 57.29578f;

// A NaN or infinite limit becomes the fallback, as clamp would let NaN through.
float limitAngle(float degrees, float fallback) {
    return std::isfinite(degrees) ? std::clamp(degrees, -180.0f, 180.0f) : fallback;
}

} // namespace

void HingeJoint::fields(FieldVisitor& visitor) {
    Joint::fields(visitor);
    visitor.field("useLimits", useLimits);
    visitor.field("minAngle", minAngle);
    visitor.field("maxAngle", maxAngle);
}

std::unique_ptr<btTypedConstraint> HingeJoint::makeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const {
    auto c = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
    if (useLimits) {
        const float lo = limitAngle(minAngle, 0.0f);
        // An inverted range collapses onto its lower end: minAngle 30 with maxAngle 10 gives 30 to
        // 30.
        const float hi = std::max(lo, limitAngle(maxAngle, 0.0f));
        c->setLimit(lo / kDegrees, hi / kDegrees);
    }
    return c;
}

float HingeJoint::angle() const {
    // Bullet measures the hinge as this body's turn relative to the connected one: the connected side's
    // turn in this side's frame, negated.
    const Quaternion q = relativeRotation();
    float a = -2.0f * std::atan2(q.z, q.w) * kDegrees;
    // The doubled half angle spans two full turns; this brings it back to -180..180, so 270
    // becomes -90.
    if (a > 180.0f) {
        a -= 360.0f;
    } else if (a < -180.0f) {
        a += 360.0f;
    }
    return a;
}

bool HingeJoint::withinLimits(float toleranceDeg) const {
    if (!useLimits) {
        return true;
    }
    const float lo = limitAngle(minAngle, 0.0f);
    const float hi = std::max(lo, limitAngle(maxAngle, 0.0f));
    const float a = angle();
    return a >= lo - toleranceDeg && a <= hi + toleranceDeg;
}

} // namespace engine
