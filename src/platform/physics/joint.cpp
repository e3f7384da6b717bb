/*
 * Keeps a joint registered with its scene's physics world while it is active, and makes or drops
 * the Bullet constraint when that world asks. The first build records where the joint's frame lies
 * on the connected side; later builds and relativeRotation() reuse that record, so the rest pose
 * survives a rebuild. The joint owns the constraint while Bullet's world holds only a raw pointer,
 * so removal has to come before freeing.
 */
#include "platform/physics/joint.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/body_record.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace engine {

Joint::Joint() = default;

// The world must not keep a reference to a joint that no longer exists.
Joint::~Joint() {
    if (m_world != nullptr) {
        m_world->removeJoint(*this);
    }
}

void Joint::fields(FieldVisitor& visitor) {
    visitor.field("connectedBody", connectedBody);
    visitor.field("anchor", anchor);
    visitor.field("axis", axis);
    visitor.field("enableCollision", enableCollision);
}

void Joint::onActiveChanged(bool active) {
    m_active = active;
    updateRegistration();
}

// m_world shows whether the joint is registered, so repeated calls neither add nor remove it
// twice. An object without a scene is left unregistered.
void Joint::updateRegistration() {
    const bool wants = m_active && !isDestroying();
    if (wants && m_world == nullptr) {
        if (Scene* scene = gameObject().scene()) {
            PhysicsWorld::of(*scene).addJoint(*this);
        }
    } else if (!wants && m_world != nullptr) {
        m_world->removeJoint(*this);
    }
}

void Joint::frameInObject(Vector3& position, Quaternion& rotation) const {
    // The object's frame as the simulation has it carries no scale: the anchor is scaled into it.
    const Vector3 s = transform().lossyScale();
    // An anchor of (1, 0, 0) on an object scaled by 2 lies 2 m from its origin.
    position = {anchor.x * s.x, anchor.y * s.y, anchor.z * s.z};
    const Vector3 a = axis.normalized();
    // An axis with no usable direction, such as zero, falls back to an unrotated frame.
    rotation = a.isFinite() && a.sqrMagnitude() > 0.5f ? Quaternion::fromToRotation(constraintAxis(), a)
                                                       : Quaternion::identity();
}

void Joint::buildConstraint(btDiscreteDynamicsWorld& world, Rigidbody& a, Rigidbody* b,
                            const GameObject* other) {
    if (b == &a || (other == nullptr && m_connectedFrameSet && m_connectedToBody)) {
        return; // joined to itself, or its connected body is gone: it holds nothing
    }
    Vector3 p;
    Quaternion q;
    frameInObject(p, q);
    const btTransform inObjectA = bt::toBt(p, q);
    if (!m_connectedFrameSet) {
        // The rest pose is the pose now: the joint's frame where it is, seen from the connected side.
        const Transform& ta = transform();
        const btTransform inWorld = bt::toBt(ta.position(), ta.rotation()) * inObjectA;
        const btTransform base = other != nullptr
                                     ? bt::toBt(other->transform().position(), other->transform().rotation())
                                     : btTransform::getIdentity();
        const btTransform local = base.inverse() * inWorld;
        // Leaving before anything is stored lets a later build record the rest pose afresh.
        if (!bt::isFinite(local)) {
            return;
        }
        m_connectedPosition = bt::fromBt(local.getOrigin());
        m_connectedRotation = bt::fromBt(local.getRotation());
        m_connectedFrameSet = true;
        m_connectedToBody = other != nullptr;
    }
    const btTransform inObjectB = bt::toBt(m_connectedPosition, m_connectedRotation);
    // Bullet's frames are in each body's simulated (centre-of-mass) frame.
    const btTransform frameA = a.centerOfMassFrame().inverse() * inObjectA;
    // Without a connected body, Bullet's shared fixed body stands in for the world, and the
    // recorded frame is already in world space.
    btRigidBody& rbB = b != nullptr ? *b->worldRecord()->body : btTypedConstraint::getFixedBody();
    const btTransform frameB = b != nullptr ? b->centerOfMassFrame().inverse() * inObjectB : inObjectB;
    m_constraint = makeConstraint(*a.worldRecord()->body, rbB, frameA, frameB);
    if (!m_constraint) {
        return;
    }
    // Bullet's flag turns collisions between the linked bodies off, hence the negation.
    world.addConstraint(m_constraint.get(), !enableCollision);
    // Set only once the constraint is in the world, so holds() never matches a body from a failed
    // build.
    m_builtA = &a;
    m_builtB = b;
}

void Joint::dropConstraint(btDiscreteDynamicsWorld& world) {
    if (m_constraint) {
        world.removeConstraint(m_constraint.get());
        m_constraint.reset();
    }
    m_builtA = nullptr;
    m_builtB = nullptr;
}

Quaternion Joint::relativeRotation() const {
    Vector3 p;
    Quaternion q;
    frameInObject(p, q);
    const Quaternion own = transform().rotation() * q;
    // Before the first build there is no recorded frame, so the result is identity: no turn from
    // rest.
    Quaternion other = own;
    if (m_connectedFrameSet) {
        const GameObject* connected = connectedBody.get();
        const Quaternion base =
            connected != nullptr ? connected->transform().rotation() : Quaternion::identity();
        other = base * m_connectedRotation;
    }
    return (own.inverse() * other).normalized();
}

} // namespace engine
