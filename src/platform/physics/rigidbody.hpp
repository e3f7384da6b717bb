#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/physics/physics_types.hpp"

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class btCollisionShape;
class btTransform;

namespace engine {

struct BodyRecord;

/// A simulated body. Its colliders (on its object and on descendants without a body of their own)
/// form one compound shape. Bullet integrates about the centre of mass, so the simulated frame sits at
/// the centre of mass, turned to the principal axes of inertia; the object's transform follows it.
/// Bodies never sleep. A body survives a scene change only in the surviving scene's world (see
/// dontDestroyOnLoad). Forces added during a step's callbacks accumulate and are integrated by the
/// next world step. Moving the object's transform moves the body (velocities kept).
class Rigidbody final : public Component {
    ENGINE_COMPONENT(Rigidbody)
  public:
    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms; zero, negative and non-finite values are refused with a warning.
    [[nodiscard]] float mass() const { return m_mass; }
    void setMass(float mass);
    [[nodiscard]] bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool useGravity);
    /// A kinematic body is moved by its transform or movePosition/moveRotation, not by forces. Moving its
    /// transform teleports it: it sinks into what it pushes, with no velocity to hand on. Doors, lifts
    /// and traffic move kinematic bodies with movePosition, which sweeps them there with a velocity.
    [[nodiscard]] bool isKinematic() const { return m_isKinematic; }
    void setIsKinematic(bool isKinematic);

    /// Velocity of the centre of mass, m/s, world space.
    [[nodiscard]] Vector3 velocity() const;
    void setVelocity(const Vector3& velocity);
    /// Radians per second, world space.
    [[nodiscard]] Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& angularVelocity);
    /// Linear damping, 1/s (default 0): v ← v·max(0, 1 − drag·dt) each step.
    [[nodiscard]] float drag() const { return m_drag; }
    void setDrag(float drag);
    /// Angular damping, 1/s (default 0.05).
    [[nodiscard]] float angularDrag() const { return m_angularDrag; }
    void setAngularDrag(float angularDrag);
    /// Largest angular speed the body may reach, rad/s (default 7; aircraft raise it).
    [[nodiscard]] float maxAngularVelocity() const { return m_maxAngularVelocity; }
    void setMaxAngularVelocity(float radiansPerSecond);

    /// Centre of mass in the object's local frame, m (position and rotation; scale not applied).
    /// Computed from the colliders until set; resetCenterOfMass returns to the computed one.
    [[nodiscard]] Vector3 centerOfMass() const;
    void setCenterOfMass(const Vector3& localPoint);
    void resetCenterOfMass();
    [[nodiscard]] Vector3 worldCenterOfMass() const;
    /// Principal moments of inertia, kg·m², about the axes inertiaTensorRotation turns the object's
    /// axes into. Computed from the colliders and mass until set (a body without solid colliders gets
    /// the inertia of a solid box of its object's scale). Zero, negative and non-finite values are
    /// refused with a warning.
    [[nodiscard]] Vector3 inertiaTensor() const;
    void setInertiaTensor(const Vector3& principalMoments);
    [[nodiscard]] Quaternion inertiaTensorRotation() const;
    void setInertiaTensorRotation(const Quaternion& rotation);
    /// Returns the tensor and its rotation to the computed ones.
    void resetInertiaTensor();

    [[nodiscard]] RigidbodyConstraints constraints() const { return m_constraints; }
    void setConstraints(RigidbodyConstraints constraints);
    [[nodiscard]] bool freezeRotation() const {
        return hasAll(m_constraints, RigidbodyConstraints::FreezeRotation);
    }
    void setFreezeRotation(bool freeze);

    /// Adds a force (see ForceMode for units) at the centre of mass, world space.
    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Same with the force given in the object's local axes.
    void addRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a torque (N·m for Force mode) in world axes.
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point: the force at the centre of mass plus the torque it makes.
    void addForceAtPosition(const Vector3& force, const Vector3& worldPosition,
                            ForceMode mode = ForceMode::Force);
    /// Pushes the body away from an explosion: the force falls off linearly to zero at radius (radius 0:
    /// no fall-off) and acts at the body's closest point to the explosion, from the explosion moved down
    /// by upwardsModifier. Nothing happens beyond the radius.
    void addExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    /// Velocity of the body at a world point, m/s.
    [[nodiscard]] Vector3 getPointVelocity(const Vector3& worldPoint) const;
    /// Velocity of the body at a point in the object's local space.
    [[nodiscard]] Vector3 getRelativePointVelocity(const Vector3& localPoint) const;

    /// Pose of the body's object as the simulation has it (position in m, world space).
    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;
    /// Teleports the body (velocities kept).
    void setPosition(const Vector3& position);
    void setRotation(const Quaternion& rotation);
    /// Kinematic bodies move there during the next step (pushing what they meet, with a velocity);
    /// dynamic bodies are teleported.
    void movePosition(const Vector3& position);
    void moveRotation(const Quaternion& rotation);

    /// Continuous collision for fast bodies: when the body moves more than the motion threshold (metres)
    /// in one step, a sphere of the swept radius (metres) is swept along the step, reaching as far ahead
    /// as the body's leading side, and the body is put back where its leading side meets the first solid
    /// in the way (velocity kept: the next step's contact stops it and reports the real impact). So it
    /// cannot pass through a thin wall or a one-sided mesh. Until set, both come from the body's
    /// smallest extent: half of it, and 0.4 of it (a sphere inside the body).
    /// A threshold of 0 switches it off; negative and non-finite values are refused with a warning.
    /// Kinematic bodies never sweep. Projectiles keep their own ray casts.
    [[nodiscard]] float continuousMotionThreshold() const;
    void setContinuousMotionThreshold(float metres);
    [[nodiscard]] float continuousSweptRadius() const;
    void setContinuousSweptRadius(float metres);
    /// Returns both to the values from the body's size.
    void resetContinuousCollision();

    /// Always false: bodies never sleep (an aircraft at rest waits for its engine).
    [[nodiscard]] bool isSleeping() const { return false; }
    /// True while the body takes part in a physics world.
    [[nodiscard]] bool isInWorld() const { return m_world != nullptr; }

    void fields(FieldVisitor& visitor) override;

    // The physics world's side of the body. A world keeps what it owns of a body in its BodyRecord;
    // through these it tells the body where it stands and reads and writes what the body keeps from one
    // world to the next. Game code has no use for them.

    /// Joins or leaves the world of the body's scene as the body's activity asks.
    void updateRegistration();
    /// Called by a world as the body joins it; the record is the world's and lives until leftWorld.
    void joinedWorld(PhysicsWorld& world, BodyRecord& record);
    /// Called by a world as the body leaves it.
    void leftWorld();
    /// The world the body takes part in; nullptr out of a world.
    [[nodiscard]] PhysicsWorld* physicsWorld() const { return m_world; }
    /// The world's record of the body; nullptr out of a world.
    [[nodiscard]] BodyRecord* worldRecord() const { return m_record; }
    /// The velocities the body keeps out of a world (m/s and rad/s, world space) and starts with in the next.
    [[nodiscard]] Vector3 keptVelocity() const { return m_velocity; }
    [[nodiscard]] Vector3 keptAngularVelocity() const { return m_angularVelocity; }
    void keepVelocities(const Vector3& velocity, const Vector3& angularVelocity);
    /// The mass frame as it stands, without bringing it up to date first.
    [[nodiscard]] MassProperties storedMassProperties() const {
        return {m_centerOfMass, m_inertia, m_inertiaRotation};
    }
    /// Whether the centre of mass and the inertia are computed from the colliders (not set by hand).
    [[nodiscard]] bool computesCenterOfMass() const { return m_autoCenterOfMass; }
    [[nodiscard]] bool computesInertia() const { return m_autoInertia; }
    /// Stores the mass frame a world computed from the colliders.
    void storeMassProperties(const MassProperties& properties);
    /// The smallest extent of the shape a world last built, metres (the continuous collision defaults).
    void setBuiltExtent(float metres) { m_smallestExtent = metres; }
    /// Takes the pending kinematic move, if any: position and rotation come back filled, each from the
    /// move where one was asked for and from the body's pose otherwise.
    [[nodiscard]] bool takeKinematicMove(Vector3& position, Quaternion& rotation);
    /// The simulated frame relative to the object: centre of mass, turned to the principal axes.
    [[nodiscard]] btTransform centerOfMassFrame() const;
    /// Bullet's linear and angular factors from the constraints.
    void applyFactors();
    /// Logs a warning the first time a kind of bad input (one bit of flag) reaches this body.
    void warnOnce(std::uint32_t flag, std::string_view text);

  protected:
    void onActiveChanged(bool active) override;

  private:
    /// The Bullet body while in a world and built (nullptr otherwise).
    [[nodiscard]] btRigidBody* bulletBody() const;
    /// True while the compound or mass properties wait for a rebuild (always out of a world).
    [[nodiscard]] bool needsBuild() const;
    /// Brings the compound shape and mass properties up to date now (getters need them).
    void ensureBuilt() const;
    [[nodiscard]] bool warnIfNotFinite(const Vector3& v, std::uint32_t flag, const char* what);
    [[nodiscard]] bool warnIfNotFinite(const Quaternion& q, std::uint32_t flag, const char* what);
    /// World inertia tensor times v (inverse when inverse is true), from the settings.
    [[nodiscard]] Vector3 applyInertia(const Vector3& v, bool inverse) const;
    [[nodiscard]] Quaternion principalRotationWorld() const;
    /// Rotation of the object as the simulation has it (before normalising).
    [[nodiscard]] Quaternion transformlessRotation() const;
    void accumulate(const Vector3& linear, const Vector3& angular, ForceMode mode);

    // Settings.
    float m_mass{1.0f};
    float m_drag{0.0f};
    float m_angularDrag{0.05f};
    float m_maxAngularVelocity{7.0f};
    bool m_useGravity{true};
    bool m_isKinematic{false};
    bool m_autoCenterOfMass{true};
    bool m_autoInertia{true};
    RigidbodyConstraints m_constraints{RigidbodyConstraints::None};
    Vector3 m_centerOfMass{};
    Vector3 m_inertia{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
    Quaternion m_inertiaRotation{};
    float m_motionThreshold{-1.0f}; ///< metres per step; negative: from the body's size
    float m_sweptRadius{-1.0f};     ///< metres; negative: from the body's size

    // State kept while the body is out of a world (and its last values).
    Vector3 m_velocity{};
    Vector3 m_angularVelocity{};

    // Pending kinematic move (kept out of a world too: it happens in the next step the body takes part in).
    bool m_hasMovePosition{false};
    bool m_hasMoveRotation{false};
    Vector3 m_movePosition{};
    Quaternion m_moveRotation{};

    // Where the body stands in its world. The world keeps its Bullet objects, its bookkeeping and the
    // forces added for the next step in the record; the body keeps the size of its last built shape (the
    // continuous collision defaults).
    bool m_active{false};
    float m_smallestExtent{0.0f}; ///< of the built shape, metres
    std::uint32_t m_warned{0};
    PhysicsWorld* m_world{nullptr};
    BodyRecord* m_record{nullptr}; ///< owned by m_world; nullptr out of a world
};

} // namespace engine
