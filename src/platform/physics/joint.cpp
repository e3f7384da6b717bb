#include "platform/physics/joint.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/registry.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace engine {

Joint::Joint() = default;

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
    position = {anchor.x * s.x, anchor.y * s.y, anchor.z * s.z};
    const Vector3 a = axis.normalized();
    rotation = a.isFinite() && a.sqrMagnitude() > 0.5f ? Quaternion::fromToRotation(constraintAxis(), a)
                                                       : Quaternion::identity();
}

Quaternion Joint::relativeRotation() const {
    Vector3 p;
    Quaternion q;
    frameInObject(p, q);
    const Quaternion own = transform().rotation() * q;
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
