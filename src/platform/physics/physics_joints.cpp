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
    joint.joinedWorld(*this);
    m_joints.push_back(&joint);
    m_structureDirty = true;
}

void PhysicsWorld::removeJoint(Joint& joint) {
    joint.dropConstraint(dynamicsWorld());
    m_joints.erase(std::remove(m_joints.begin(), m_joints.end(), &joint), m_joints.end());
    joint.leftWorld();
}

void PhysicsWorld::dropJoints(const Rigidbody& body) {
    for (Joint* j : m_joints) {
        if (j->holds(body)) {
            j->dropConstraint(dynamicsWorld());
            m_structureDirty = true; // built again after the body
        }
    }
}

void PhysicsWorld::buildJoints() {
    for (Joint* j : m_joints) {
        if (j->isBuilt()) {
            continue;
        }
        Rigidbody* a = j->gameObject().getComponent<Rigidbody>();
        if (a == nullptr || a->physicsWorld() != this || !a->worldRecord()->body) {
            continue; // built once its body is
        }
        if (!j->connectedBody.path().empty() && !j->connectedBody.searched()) {
            j->connectedBody.resolve(*j, "connectedBody"); // named by a scene or model file
        }
        GameObject* other = j->connectedBody.get();
        Rigidbody* b = other != nullptr ? other->getComponent<Rigidbody>() : nullptr;
        if (other != nullptr && (b == nullptr || b->physicsWorld() != this || !b->worldRecord()->body)) {
            continue;
        }
        j->buildConstraint(dynamicsWorld(), *a, b, other);
    }
}

} // namespace engine
