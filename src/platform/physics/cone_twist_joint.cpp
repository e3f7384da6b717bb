/*
 * Builds Bullet's cone-twist constraint from three spans in degrees and measures the current pose
 * against the same spans. The measuring methods split relativeRotation() into a swing and a twist
 * about x and read one angle from each part. They work from the objects' poses, not from Bullet's
 * solver state.
 */
#include "platform/physics/cone_twist_joint.hpp"

#include "platform/registry.hpp"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegrees = 57.29578f;

// A NaN or infinite span counts as 0, so it allows no movement instead of reaching Bullet.
float span(float degrees) {
    return std::isfinite(degrees) ? std::clamp(degrees, 0.0f, 180.0f) : 0.0f;
}

/// Splits q into swing * twist, the twist about x.
void swingTwist(const Quaternion& q, Quaternion& swing, Quaternion& twist) {
    const float n = std::sqrt(q.x * q.x + q.w * q.w);
    // A half-turn swing leaves x and w both near 0 and the twist undefined; identity then counts
    // the whole rotation as swing.
    twist = n > 1e-6f ? Quaternion{q.x / n, 0, 0, q.w / n} : Quaternion::identity();
    swing = (q * twist.inverse()).normalized();
}

} // namespace

void ConeTwistJoint::fields(FieldVisitor& visitor) {
    Joint::fields(visitor);
    visitor.field("swingSpan1", swingSpan1);
    visitor.field("swingSpan2", swingSpan2);
    visitor.field("twistSpan", twistSpan);
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::makeConstraint(btRigidBody& a, btRigidBody& b,
                                                                  const btTransform& frameA,
                                                                  const btTransform& frameB) const {
    auto c = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    c->setLimit(span(swingSpan1) / kDegrees, span(swingSpan2) / kDegrees, span(twistSpan) / kDegrees);
    return c;
}

float ConeTwistJoint::twistAngle() const {
    Quaternion swing;
    Quaternion twist;
    swingTwist(relativeRotation(), swing, twist);
    float t = 2.0f * std::atan2(twist.x, twist.w) * kDegrees;
    // q and -q are the same rotation, so the doubled half angle can pass a half turn: 270 becomes
    // -90.
    if (t > 180.0f) {
        t -= 360.0f;
    } else if (t < -180.0f) {
        t += 360.0f;
    }
    return t;
}

float ConeTwistJoint::swingAngle() const {
    Quaternion swing;
    Quaternion twist;
    swingTwist(relativeRotation(), swing, twist);
    // abs picks the shorter of q and -q, and the clamp keeps rounding above 1 from turning acos
    // into NaN.
    return 2.0f * std::acos(std::clamp(std::abs(swing.w), 0.0f, 1.0f)) * kDegrees;
}

float ConeTwistJoint::swingLimit() const {
    Quaternion swing;
    Quaternion twist;
    swingTwist(relativeRotation(), swing, twist);
    const float s1 = span(swingSpan1);
    const float s2 = span(swingSpan2);
    const float len = std::sqrt(swing.y * swing.y + swing.z * swing.z);
    if (len < 1e-6f) {
        return std::min(s1, s2);
    }
    // The cone is an ellipse over the swing axis: z swings are bounded by swingSpan1, y swings by
    // swingSpan2, and a lean between them by the ellipse through both.
    const float ay = swing.y / len;
    const float az = swing.z / len;
    // A zero span would divide by zero below; only a lean almost purely about one axis then gets
    // that axis's span.
    if (s1 <= 0.0f || s2 <= 0.0f) {
        return (std::abs(az) > 0.999f ? s1 : (std::abs(ay) > 0.999f ? s2 : 0.0f));
    }
    // With swingSpan1 30 and swingSpan2 60, a lean halfway between the axes may reach about 38
    // degrees.
    return 1.0f / std::sqrt((ay / s2) * (ay / s2) + (az / s1) * (az / s1));
}

bool ConeTwistJoint::withinLimits(float toleranceDeg) const {
    return swingAngle() <= swingLimit() + toleranceDeg &&
           std::abs(twistAngle()) <= span(twistSpan) + toleranceDeg;
}

} // namespace engine
