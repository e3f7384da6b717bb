#pragma once

#include "platform/fwd.hpp"
#include "platform/physics/collider.hpp"

namespace engine {

/// A wheel of its body: a ray cast along the suspension (the object's down axis) finds the ground;
/// a spring and damper push the body up, and the tyre's forward and sideways friction curves push it
/// along the ground. The wheel's own spin is integrated from motor, brake and tyre torques. Forces act on
/// the body at the contact (and back on a ground body). Lengths are metres, unaffected by scale.
/// A wheel without a body does nothing (one warning).
class WheelCollider final : public Collider {
    ENGINE_COMPONENT(WheelCollider)
  public:
    WheelCollider();
    ~WheelCollider() override;

    /// Mass of the wheel, kg; its spin inertia is that of a disc (½·m·r²).
    [[nodiscard]] float mass() const { return m_mass; }
    void setMass(float mass);
    /// Metres.
    [[nodiscard]] float radius() const { return m_radius; }
    void setRadius(float radius);
    /// Torque per rad/s of spin that slows a free wheel, N·m·s.
    [[nodiscard]] float wheelDampingRate() const { return m_wheelDampingRate; }
    void setWheelDampingRate(float rate);
    /// Travel of the suspension from fully compressed (the wheel centre at center) downwards, m.
    [[nodiscard]] float suspensionDistance() const { return m_suspensionDistance; }
    void setSuspensionDistance(float distance);
    /// Where forces act: this far above the bottom of the wheel along the suspension, m.
    [[nodiscard]] float forceAppPointDistance() const { return m_forceAppPointDistance; }
    void setForceAppPointDistance(float distance);
    /// Wheel centre at full compression, in the object's local space, m.
    [[nodiscard]] Vector3 center() const { return m_center; }
    void setCenter(const Vector3& center);
    [[nodiscard]] JointSpring suspensionSpring() const { return m_suspensionSpring; }
    void setSuspensionSpring(const JointSpring& spring);
    /// Grip along the rolling direction; slip is (ground speed − wheel surface speed) / speed.
    [[nodiscard]] WheelFrictionCurve forwardFriction() const { return m_forwardFriction; }
    void setForwardFriction(const WheelFrictionCurve& curve);
    /// Grip across; slip is the slip angle in radians.
    [[nodiscard]] WheelFrictionCurve sidewaysFriction() const { return m_sidewaysFriction; }
    void setSidewaysFriction(const WheelFrictionCurve& curve);

    /// Drive torque on the wheel, N·m (negative drives backwards).
    [[nodiscard]] float motorTorque() const { return m_motorTorque; }
    void setMotorTorque(float torque);
    /// Brake torque, N·m, at least 0.
    [[nodiscard]] float brakeTorque() const { return m_brakeTorque; }
    void setBrakeTorque(float torque);
    /// Degrees about the suspension axis; positive steers right.
    [[nodiscard]] float steerAngle() const { return m_steerAngle; }
    void setSteerAngle(float degrees);

    /// Spin, revolutions per minute (positive rolls forwards).
    [[nodiscard]] float rpm() const;
    [[nodiscard]] bool isGrounded() const { return m_grounded; }
    /// The last step's ground contact; false (hit untouched) when the wheel is in the air.
    bool getGroundHit(WheelHit& hit) const;
    /// Where the wheel is drawn: centre on the suspension, turned by steer and spin.
    void getWorldPose(Vector3& position, Quaternion& rotation) const;
    /// Current compression of the suspension, metres (0 fully extended).
    [[nodiscard]] float compression() const { return m_suspensionDistance - m_extension; }

    void fields(FieldVisitor& visitor) override;

  protected:
    [[nodiscard]] Kind kind() const override { return Kind::Wheel; }
    [[nodiscard]] Vector3 localCenter() const override { return m_center; }
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vector3& lossyScale) override;

  public:
    /// One step of the wheels of one body (the physics world calls it before it integrates): suspension,
    /// tyre friction, spin; adds the forces to the body's accumulators (and to ground bodies).
    static void stepWheels(PhysicsWorld& world, Rigidbody& body, float dt);

  private:
    /// Free spin when nothing holds the wheel: motor, brake, damping.
    void spinFree(float dt);

    // Settings.
    float m_mass{20.0f};
    float m_radius{0.5f};
    float m_wheelDampingRate{0.25f};
    float m_suspensionDistance{0.3f};
    float m_forceAppPointDistance{0.0f};
    Vector3 m_center{};
    JointSpring m_suspensionSpring{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve m_forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve m_sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    // Inputs.
    float m_motorTorque{0.0f};
    float m_brakeTorque{0.0f};
    float m_steerAngle{0.0f};

    // State.
    float m_spin{0.0f};      ///< rad/s
    float m_spinAngle{0.0f}; ///< degrees, for the drawn pose
    float m_extension{0.3f}; ///< metres below full compression
    bool m_grounded{false};
    WheelHit m_hit{};
    Ref<Collider> m_groundCollider;
};

} // namespace engine
