#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"

#include <memory>

class btDiscreteDynamicsWorld;
class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// A joint between the body on its object and a connected body (connectedBody names the object that holds
/// it; none ties the body to the world where it stands). The joint's frame sits at anchor in the object's
/// local space, its main axis along axis; the connected body's side is where that frame was, in the
/// connected body, when the joint was first built, so the pose at that moment is the joint's rest pose.
/// Joints are built after the bodies in the order they joined, and rebuilt whenever either body is.
class Joint : public Component {
  public:
    ~Joint() override;
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;
    Joint(Joint&&) = delete;
    Joint& operator=(Joint&&) = delete;

    NodeReference connectedBody;
    Vector3 anchor{};            ///< m, in the object's local space
    Vector3 axis{1, 0, 0};       ///< the main axis in the object's local space (twist or hinge axis)
    bool enableCollision{false}; ///< whether the two bodies still collide with each other

    void fields(FieldVisitor& visitor) override;

    /// Whether the joint holds its bodies in the simulation now (both bodies built).
    [[nodiscard]] bool isBuilt() const { return static_cast<bool>(m_constraint); }
    /// The connected side's frame relative to this side's, from the objects' current poses.
    [[nodiscard]] Quaternion relativeRotation() const;

    // The physics world's side of the joint: the world decides when the constraint is built and
    // dropped; the joint makes it between the bodies it is given. Game code has no use for these.

    /// Called by a world as the joint joins it and leaves it.
    void joinedWorld(PhysicsWorld& world) { m_world = &world; }
    void leftWorld() { m_world = nullptr; }
    /// Whether the built constraint holds body on either side.
    [[nodiscard]] bool holds(const Rigidbody& body) const {
        return m_constraint && (m_builtA == &body || m_builtB == &body);
    }
    /// Builds the constraint between the built body a on the joint's object and the built body b on
    /// other (other null: the world) and adds it to world. Nothing happens when the joint holds nothing
    /// (joined to itself, or its connected body is gone) or its frame is not finite.
    void buildConstraint(btDiscreteDynamicsWorld& world, Rigidbody& a, Rigidbody* b, const GameObject* other);
    /// Takes the constraint out of world and frees it (none: nothing happens).
    void dropConstraint(btDiscreteDynamicsWorld& world);

  protected:
    Joint();
    void onActiveChanged(bool active) override;
    /// The constraint between a (this body) and b, with the joint's frames in each body's simulated frame.
    [[nodiscard]] virtual std::unique_ptr<btTypedConstraint>
    makeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                   const btTransform& frameB) const = 0;
    /// The local axis the constraint's frame turns its main axis onto (x for cone-twist, z for a hinge).
    [[nodiscard]] virtual Vector3 constraintAxis() const = 0;

  private:
    void updateRegistration();
    /// The joint's frame in this object's frame (unscaled), from anchor and axis.
    void frameInObject(Vector3& position, Quaternion& rotation) const;

    PhysicsWorld* m_world{nullptr};
    bool m_active{false};
    std::unique_ptr<btTypedConstraint> m_constraint;
    const Rigidbody* m_builtA{nullptr};
    const Rigidbody* m_builtB{nullptr};
    /// The connected side's frame in the connected object's frame, fixed at the first build.
    bool m_connectedFrameSet{false};
    bool m_connectedToBody{false};
    Vector3 m_connectedPosition{};
    Quaternion m_connectedRotation{};
};

} // namespace engine
