#pragma once

#include "platform/physics/joint.hpp"

namespace engine {

/// A hinge about the joint's axis (Bullet's hinge constraint), optionally limited. angle() is how far this
/// body has turned about the axis relative to the connected body since the joint was built.
class HingeJoint final : public Joint {
    ENGINE_COMPONENT(HingeJoint)
  public:
    bool useLimits{false};
    float minAngle{-90.0f}; ///< degrees, -180..maxAngle
    float maxAngle{90.0f};  ///< degrees, minAngle..180

    void fields(FieldVisitor& visitor) override;

    /// Degrees, signed by the right hand about the axis, from the current poses.
    [[nodiscard]] float angle() const;
    /// Whether angle() is within the limits (always, without them), give or take toleranceDeg.
    [[nodiscard]] bool withinLimits(float toleranceDeg) const;

  protected:
    [[nodiscard]] std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                                    const btTransform& frameA,
                                                                    const btTransform& frameB) const override;
    [[nodiscard]] Vector3 constraintAxis() const override { return {0, 0, 1}; }
};

} // namespace engine
