// The joint half of a physics world: a joint's Bullet constraint is made once both its bodies are built,
// and goes before either body is rebuilt or leaves (a constraint holds its bodies' simulated frames, which
// a rebuild moves). Joints are built in the order they joined, so the solver meets them in the same order
// in every run.

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/body_record.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/transform.hpp"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <algorithm>

namespace engine {

using bt::fromBt;
using bt::isFinite;
using bt::toBt;

void PhysicsWorld::addJoint(Joint& joint) {
    joint.m_world = this;
    m_joints.push_back(&joint);
    m_structureDirty = true;
}

void PhysicsWorld::removeJoint(Joint& joint) {
    dropJoint(joint);
    m_joints.erase(std::remove(m_joints.begin(), m_joints.end(), &joint), m_joints.end());
    joint.m_world = nullptr;
}

void PhysicsWorld::dropJoint(Joint& joint) {
    if (joint.m_constraint) {
        dynamicsWorld().removeConstraint(joint.m_constraint.get());
        joint.m_constraint.reset();
    }
    joint.m_builtA = nullptr;
    joint.m_builtB = nullptr;
}

void PhysicsWorld::dropJoints(const Rigidbody& body) {
    for (Joint* j : m_joints) {
        if (j->m_constraint && (j->m_builtA == &body || j->m_builtB == &body)) {
            dropJoint(*j);
            m_structureDirty = true; // built again after the body
        }
    }
}

void PhysicsWorld::buildJoints() {
    for (Joint* j : m_joints) {
        if (j->m_constraint) {
            continue;
        }
        Rigidbody* a = j->gameObject().getComponent<Rigidbody>();
        if (a == nullptr || a->m_world != this || !a->m_record->body) {
            continue; // built once its body is
        }
        if (!j->connectedBody.path().empty() && !j->connectedBody.searched()) {
            j->connectedBody.resolve(*j, "connectedBody"); // named by a scene or model file
        }
        GameObject* other = j->connectedBody.get();
        Rigidbody* b = other != nullptr ? other->getComponent<Rigidbody>() : nullptr;
        if (other != nullptr && (b == nullptr || b->m_world != this || !b->m_record->body)) {
            continue;
        }
        if (b == a || (other == nullptr && j->m_connectedFrameSet && j->m_connectedToBody)) {
            continue; // joined to itself, or its connected body is gone: it holds nothing
        }
        Vector3 p;
        Quaternion q;
        j->frameInObject(p, q);
        const btTransform inObjectA = toBt(p, q);
        if (!j->m_connectedFrameSet) {
            // The rest pose is the pose now: the joint's frame where it is, seen from the connected side.
            const Transform& ta = j->transform();
            const btTransform world = toBt(ta.position(), ta.rotation()) * inObjectA;
            const btTransform base = other != nullptr
                                         ? toBt(other->transform().position(), other->transform().rotation())
                                         : btTransform::getIdentity();
            const btTransform local = base.inverse() * world;
            if (!isFinite(local)) {
                continue;
            }
            j->m_connectedPosition = fromBt(local.getOrigin());
            j->m_connectedRotation = fromBt(local.getRotation());
            j->m_connectedFrameSet = true;
            j->m_connectedToBody = other != nullptr;
        }
        const btTransform inObjectB = toBt(j->m_connectedPosition, j->m_connectedRotation);
        // Bullet's frames are in each body's simulated (centre-of-mass) frame.
        const btTransform frameA = a->centerOfMassFrame().inverse() * inObjectA;
        btRigidBody& rbB = b != nullptr ? *b->m_record->body : btTypedConstraint::getFixedBody();
        const btTransform frameB = b != nullptr ? b->centerOfMassFrame().inverse() * inObjectB : inObjectB;
        j->m_constraint = j->makeConstraint(*a->m_record->body, rbB, frameA, frameB);
        if (!j->m_constraint) {
            continue;
        }
        dynamicsWorld().addConstraint(j->m_constraint.get(), !j->enableCollision);
        j->m_builtA = a;
        j->m_builtB = b;
    }
}

} // namespace engine
