#pragma once

#include "platform/physics/joint.hpp"

namespace engine {

/// A ball joint with limits (Bullet's cone-twist constraint): the connected body's main axis swings
/// inside an elliptic cone around the joint's axis and twists about it within ±twistSpan. swingSpan1 is
/// the swing about the frame's z axis, swingSpan2 about its y axis (the frame's x is axis).
class ConeTwistJoint final : public Joint {
    ENGINE_COMPONENT(ConeTwistJoint)
  public:
    float swingSpan1{45.0f}; ///< degrees, 0..180
    float swingSpan2{45.0f}; ///< degrees, 0..180
    float twistSpan{45.0f};  ///< degrees, 0..180

    void fields(FieldVisitor& visitor) override;

    /// Degrees the connected side twists about the axis (signed), from the current poses.
    [[nodiscard]] float twistAngle() const;
    /// Degrees the connected side's axis leans away from this side's axis.
    [[nodiscard]] float swingAngle() const;
    /// Degrees of swing the cone allows in the direction the connected side leans now.
    [[nodiscard]] float swingLimit() const;
    /// Whether swing and twist are within their spans, give or take toleranceDeg.
    [[nodiscard]] bool withinLimits(float toleranceDeg) const;

  protected:
    [[nodiscard]] std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                                    const btTransform& frameA,
                                                                    const btTransform& frameB) const override;
    [[nodiscard]] Vector3 constraintAxis() const override { return {1, 0, 0}; }
};

} // namespace engine
