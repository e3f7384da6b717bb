#include "platform/physics/physics_world.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/body_builder.hpp"
#include "platform/physics/body_record.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/contact_tracker.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/plane_contacts.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using bt::fromBt;
using bt::toBt;

namespace {

/// Beyond this speed a body is slowed down (absurd input would otherwise overflow the world), m/s.
constexpr float kMaxLinearSpeed = 1.0e4f;
/// Rays are cut at this length (metres) so their far end stays a finite number.
constexpr float kLongestRay = 1.0e9f;

constexpr std::uint32_t kWarnDiverged = 1u << 10;
constexpr std::uint32_t kWarnSpeed = 1u << 11;
constexpr std::uint32_t kWarnPoseNotFinite = 1u << 12;

template <class T> void eraseValue(std::vector<T*>& v, const void* p) {
    const auto it =
        std::find_if(v.begin(), v.end(), [p](const T* x) { return static_cast<const void*>(x) == p; });
    if (it != v.end()) {
        v.erase(it);
    }
}

/// The thinnest size of a shape's box in its own frame, metres.
float smallestExtent(const btCollisionShape& shape) {
    btVector3 min;
    btVector3 max;
    shape.getAabb(btTransform::getIdentity(), min, max);
    const btVector3 size = max - min;
    return std::max(0.0f, std::min({size.x(), size.y(), size.z()}));
}

bool samePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

} // namespace

struct PhysicsWorld::RayQuery {
    Vector3 origin{};
    Vector3 direction{};
    float maxDistance{0};
    std::uint32_t layerMask{LayerMask::kAll};
    bool hitTriggers{false};
    bool all{false};
    const Rigidbody* ignoreBody{nullptr};
};

struct PhysicsWorld::Impl {
    class Filter final : public btOverlapFilterCallback {
      public:
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
            return PhysicsWorld::pairAllowed(static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                                             static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        }
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Filter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    ContactTracker contacts;
    PlaneContacts planeContacts;
    /// One per body in the world, in the bodies' order (empty where one left until compacted).
    std::vector<std::unique_ptr<BodyRecord>> records;
};

BodyRecord::BodyRecord() = default;
BodyRecord::~BodyRecord() = default;

PhysicsWorld::PhysicsWorld(Scene& scene) : m_scene(scene), m_impl(std::make_unique<Impl>()) {
    // A whole contact patch at the first touch: with one point per step a box landing flat starts to spin.
    m_impl->configuration.setConvexConvexMultipointIterations(3, 3);
    // Boxes on ground planes get their exact corners as contacts (see plane_contacts.hpp).
    m_impl->planeContacts.install(m_impl->dispatcher);
    btDiscreteDynamicsWorld& w = m_impl->world;
    // Gravity is added per body as a force (bodies may opt out); Bullet's own stays zero.
    w.setGravity(btVector3(0, 0, 0));
    // Static colliders are never touched by the step: their boxes move only when they do.
    w.setForceUpdateAllAabbs(false);
    w.getPairCache()->setOverlapFilterCallback(&m_impl->filter);
    btContactSolverInfo& solver = w.getSolverInfo();
    // Friction along both tangents of every contact, in directions that do not follow tiny sliding
    // speeds: with Bullet's default, one direction that turns with the slide, what rests creeps along
    // the other.
    solver.m_solverMode |=
        SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
    // Stacks: ten iterations leave a column of boxes short of its support at every step, and solving its
    // contacts in the same order every time tips it the same way every time, until it rocks and falls.
    // Twenty iterations in a shuffled order (the same shuffle in every run: the world's own seed) let it
    // stand. Only touching pairs pay for the iterations.
    solver.m_solverMode |= SOLVER_RANDMIZE_ORDER;
    solver.m_numIterations = 20;
}

PhysicsWorld::~PhysicsWorld() {
    for (Joint* j : std::vector<Joint*>(m_joints)) {
        removeJoint(*j);
    }
    // A scene's objects go before its extensions, so whatever is still here lives in another scene now
    // (moved there while no step ran to notice, as during a pause): it leaves, then joins that scene's world.
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    for (Collider* c : m_colliders) {
        if (c != nullptr) {
            colliders.push_back(c);
        }
    }
    for (Rigidbody* b : m_bodies) {
        if (b != nullptr) {
            bodies.push_back(b);
        }
    }
    for (Collider* c : colliders) {
        removeCollider(*c);
    }
    for (Rigidbody* b : bodies) {
        removeBody(*b);
    }
    for (Rigidbody* b : bodies) {
        if (b->gameObject().scene() != &m_scene) {
            b->updateRegistration();
        }
    }
    for (Collider* c : colliders) {
        if (c->gameObject().scene() != &m_scene) {
            c->updateRegistration();
        }
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamicsWorld() {
    return m_impl->world;
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(
        std::count_if(m_bodies.begin(), m_bodies.end(), [](const Rigidbody* b) { return b != nullptr; }));
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(std::count_if(m_colliders.begin(), m_colliders.end(),
                                          [](const Collider* c) { return c != nullptr; }));
}

int PhysicsWorld::contactPairCount() const {
    return m_impl->contacts.pairCount();
}

// ---- membership -------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    c.m_world = this;
    c.m_worldSlot = m_colliders.size();
    m_colliders.push_back(&c);
    c.m_generation = ++m_generation;
    c.m_attach = Collider::Attach::Pending;
    c.m_body = nullptr;
    c.m_partIndex = -1;
    c.m_syncedVersion = ~0ull;
    m_structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    detachCollider(c);
    if (c.m_worldSlot < m_colliders.size() && m_colliders[c.m_worldSlot] == &c) {
        m_colliders[c.m_worldSlot] = nullptr;
        ++m_holes;
    }
    c.m_world = nullptr;
    // Its contacts end silently: the next comparison finds it gone.
}

void PhysicsWorld::colliderChanged(Collider& c) {
    c.m_shapeDirty = true;
    if (c.m_body != nullptr) {
        c.m_body->m_record->dirty = true;
    } else if (c.m_attach != Collider::Attach::Pending) {
        detachCollider(c); // placed again, with its new shape, before the world is next used
    }
    m_structureDirty = true;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    b.m_world = this;
    auto record = std::make_unique<BodyRecord>();
    record->owner = &b;
    record->slot = m_bodies.size();
    b.m_record = record.get();
    m_impl->records.push_back(std::move(record));
    m_bodies.push_back(&b);
    m_structureDirty = true;
    m_writeOrderDirty = true;
    // Colliders below it that are static or belong to a body further up now belong to it.
    for (Collider* c : b.gameObject().getComponentsInChildren<Collider>(true)) {
        if (c->m_world == this && c->m_attach != Collider::Attach::Pending) {
            detachCollider(*c);
        }
    }
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    dropJoints(b);
    if (b.m_record->body) {
        b.m_velocity = fromBt(b.m_record->body->getLinearVelocity());
        b.m_angularVelocity = fromBt(b.m_record->body->getAngularVelocity());
    }
    const std::vector<Collider*> attached = b.m_record->attached;
    for (Collider* c : attached) {
        detachCollider(*c);
    }
    if (b.m_record->body) {
        m_impl->world.removeRigidBody(b.m_record->body.get());
    }
    const std::size_t slot = b.m_record->slot;
    if (slot < m_bodies.size() && m_bodies[slot] == &b) {
        m_bodies[slot] = nullptr;
        ++m_holes;
    }
    eraseValue(m_writeOrder, &b);
    // The record goes with the body's Bullet objects; what a user reads stays on the body.
    if (slot < m_impl->records.size() && m_impl->records[slot].get() == b.m_record) {
        m_impl->records[slot].reset();
    }
    b.m_record = nullptr;
    b.m_world = nullptr;
    m_structureDirty = true;
    m_writeOrderDirty = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& b) {
    b.m_record->dirty = true;
    m_structureDirty = true;
}

void PhysicsWorld::detachCollider(Collider& c) {
    btDiscreteDynamicsWorld& w = m_impl->world;
    Rigidbody* body = c.m_body;
    switch (c.m_attach) {
    case Collider::Attach::Static:
    case Collider::Attach::Trigger:
        if (c.m_object) {
            w.removeCollisionObject(c.m_object.get());
            c.m_object.reset();
        }
        eraseValue(m_planes, &c);
        if (body != nullptr) {
            eraseValue(body->m_record->triggers, &c);
        }
        break;
    case Collider::Attach::Part:
        if (body != nullptr) {
            if (body->m_record->shape && body->m_record->shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
                c.m_shape) {
                // Out of the compound at once: the shape may be freed before the body is rebuilt.
                static_cast<btCompoundShape*>(body->m_record->shape.get())->removeChildShape(c.m_shape.get());
            }
            eraseValue(body->m_record->parts, &c);
        }
        break;
    case Collider::Attach::Wheel:
        if (body != nullptr) {
            eraseValue(body->m_record->wheels, &c);
        }
        break;
    case Collider::Attach::Pending:
    case Collider::Attach::Idle:
        break;
    }
    if (body != nullptr) {
        eraseValue(body->m_record->attached, &c);
        body->m_record->dirty = true;
    }
    c.m_body = nullptr;
    c.m_attach = Collider::Attach::Pending;
    c.m_partIndex = -1;
    m_structureDirty = true;
}

Rigidbody* PhysicsWorld::resolveBody(const Collider& c) const {
    for (const GameObject* g = &c.gameObject(); g != nullptr; g = g->parentObject()) {
        Rigidbody* rb = g->getComponent<Rigidbody>();
        if (rb != nullptr && rb->m_world == this && !rb->isDestroying()) {
            return rb;
        }
    }
    return nullptr;
}

bool PhysicsWorld::partWorldTransform(const Collider& c, btTransform& out) const {
    const Rigidbody* body = c.m_body;
    if (c.m_attach != Collider::Attach::Part || body == nullptr || body->m_record == nullptr ||
        !body->m_record->body || c.m_partIndex < 0) {
        return false;
    }
    const auto* compound = static_cast<const btCompoundShape*>(body->m_record->shape.get());
    out = body->m_record->body->getWorldTransform() * compound->getChildTransform(c.m_partIndex);
    return true;
}

// ---- bringing the world up to date ------------------------------------------------------------

void PhysicsWorld::ensureShape(Collider& c) {
    const Vector3 scale = c.transform().lossyScale();
    if (c.m_shape && !c.m_shapeDirty && scale == c.m_builtScale) {
        return;
    }
    c.m_shape.reset();
    c.m_shape = c.buildShape(scale);
    c.m_builtScale = scale;
    c.m_shapeDirty = false;
}

void PhysicsWorld::placeCollider(Collider& c) {
    c.m_syncedVersion = c.transform().worldVersion();
    if (Rigidbody* body = resolveBody(c)) {
        // The body decides its role (part, trigger, wheel) when it is rebuilt, just after.
        c.m_body = body;
        c.m_attach = Collider::Attach::Idle;
        body->m_record->attached.push_back(&c);
        body->m_record->dirty = true;
        return;
    }
    const Collider::Kind kind = c.kind();
    if (kind == Collider::Kind::Wheel) {
        c.m_attach = Collider::Attach::Idle;
        c.warnOnce(Collider::kWarnNoBody,
                   "a wheel needs a Rigidbody on its object or a parent; it does nothing");
        return;
    }
    ensureShape(c);
    if (!c.m_shape) {
        c.m_attach = Collider::Attach::Idle;
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.m_shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.m_isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    Vector3 p;
    Quaternion q;
    c.framePose(p, q);
    object->setWorldTransform(toBt(p, q));
    object->setUserPointer(&c);
    object->setUserIndex(bt::kTagCollider);
    object->setFriction(kBodyFriction);
    object->setRestitution(0.0f);
    m_impl->world.addCollisionObject(object.get());
    object->forceActivationState(ISLAND_SLEEPING);
    c.m_object = std::move(object);
    c.m_attach = Collider::Attach::Static;
    if (kind == Collider::Kind::Plane) {
        m_planes.push_back(&c);
    }
}

void PhysicsWorld::compact() {
    if (m_holes == 0) {
        return;
    }
    m_colliders.erase(std::remove(m_colliders.begin(), m_colliders.end(), nullptr), m_colliders.end());
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        m_colliders[i]->m_worldSlot = i;
    }
    m_bodies.erase(std::remove(m_bodies.begin(), m_bodies.end(), nullptr), m_bodies.end());
    auto& records = m_impl->records;
    records.erase(std::remove(records.begin(), records.end(), nullptr), records.end());
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i]->slot = i;
    }
    m_holes = 0;
}

void PhysicsWorld::syncStructure() {
    if (!m_structureDirty) {
        return;
    }
    m_structureDirty = false;
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        if (Collider* c = m_colliders[i]; c != nullptr && c->m_attach == Collider::Attach::Pending) {
            placeCollider(*c);
        }
    }
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        if (Rigidbody* b = m_bodies[i]; b != nullptr && b->m_record->dirty) {
            rebuildBody(*b);
        }
    }
    if (m_writeOrderDirty) {
        refreshWriteOrder();
    }
    buildJoints();
}

void PhysicsWorld::refreshWriteOrder() {
    m_writeOrderDirty = false;
    m_writeOrder.clear();
    for (Rigidbody* b : m_bodies) {
        if (b == nullptr) {
            continue;
        }
        int depth = 0;
        for (const Transform* t = b->transform().parent(); t != nullptr; t = t->parent()) {
            ++depth;
        }
        b->m_record->depth = depth;
        m_writeOrder.push_back(b);
    }
    // Parents first: writing a parent's pose moves its children's transforms.
    std::stable_sort(m_writeOrder.begin(), m_writeOrder.end(), [](const Rigidbody* x, const Rigidbody* y) {
        return x->m_record->depth < y->m_record->depth;
    });
}

void PhysicsWorld::rebuildBody(Rigidbody& b) {
    btDiscreteDynamicsWorld& w = m_impl->world;
    Transform& tf = b.transform();
    const bool had = static_cast<bool>(b.m_record->body);
    // The object's pose: the simulation's while it runs, unless game code moved the object since.
    const bool moved = !had || b.m_record->syncedVersion != tf.worldVersion();
    const btTransform oldFrame = toBt(b.m_record->builtCenter, b.m_record->builtRotation);
    btTransform oldActor = btTransform::getIdentity();
    btVector3 oldCenter(0, 0, 0);
    if (had) {
        dropJoints(b);
        oldActor = b.m_record->body->getWorldTransform() * oldFrame.inverse();
        oldCenter = b.m_record->body->getCenterOfMassPosition();
        w.removeRigidBody(b.m_record->body.get());
    }
    btTransform actor = oldActor;
    if (moved) {
        const Vector3 p = tf.position();
        const Quaternion q = tf.rotation();
        if (p.isFinite() && q.isFinite()) {
            actor = toBt(p, q);
        } else {
            b.warnOnce(kWarnPoseNotFinite,
                       "its transform was given a non-finite pose; the body stays where it was");
        }
    }
    for (Collider* t : b.m_record->triggers) {
        if (t->m_object) {
            w.removeCollisionObject(t->m_object.get());
            t->m_object.reset();
        }
    }
    // The old compound points at the parts' shapes: it goes before any shape is rebuilt.
    b.m_record->shape.reset();
    b.m_record->parts.clear();
    b.m_record->triggers.clear();
    b.m_record->wheels.clear();

    const Vector3 bodyPosition = tf.position();
    const Quaternion bodyInverse = tf.rotation().inverse();
    for (Collider* c : b.m_record->attached) {
        c->m_partIndex = -1;
        const Collider::Kind kind = c->kind();
        if (kind == Collider::Kind::Wheel) {
            c->m_attach = Collider::Attach::Wheel;
            b.m_record->wheels.push_back(static_cast<WheelCollider*>(c));
            continue;
        }
        if (kind == Collider::Kind::Plane) {
            c->m_attach = Collider::Attach::Idle;
            c->warnOnce(Collider::kWarnMovingMesh,
                        "an infinite plane cannot move with a body; it does nothing here");
            continue;
        }
        if (kind == Collider::Kind::Mesh && !b.isKinematic() && !c->m_isTrigger) {
            c->m_attach = Collider::Attach::Idle;
            c->warnOnce(Collider::kWarnMovingMesh,
                        "a triangle mesh cannot be part of a dynamic body (make the body kinematic or use "
                        "boxes); it does nothing here");
            continue;
        }
        ensureShape(*c);
        if (!c->m_shape) {
            c->m_attach = Collider::Attach::Idle;
            continue;
        }
        Vector3 p;
        Quaternion q;
        c->framePose(p, q);
        const Vector3 localPosition = bodyInverse * (p - bodyPosition);
        const Quaternion localRotation = (bodyInverse * q).normalized();
        if (localPosition.isFinite() && localRotation.isFinite()) {
            c->m_bodyLocalPosition = localPosition;
            c->m_bodyLocalRotation = localRotation;
        } // else it keeps its last place in the body (non-finite transforms are refused)
        c->m_syncedVersion = c->transform().worldVersion();
        if (c->m_isTrigger) {
            c->m_attach = Collider::Attach::Trigger;
            b.m_record->triggers.push_back(c);
        } else {
            c->m_attach = Collider::Attach::Part;
            b.m_record->parts.push_back(c);
        }
    }

    computeBodyMassProperties(b);
    b.m_record->massStale = false;
    const btTransform frame = b.centerOfMassFrame();
    const btTransform toFrame = frame.inverse();
    std::vector<CompoundChild> children;
    children.reserve(b.m_record->parts.size());
    for (std::size_t i = 0; i < b.m_record->parts.size(); ++i) {
        Collider* part = b.m_record->parts[i];
        children.push_back({part->m_shape.get(), part->m_bodyLocalPosition, part->m_bodyLocalRotation});
        part->m_partIndex = static_cast<int>(i);
    }
    b.m_record->shape = buildBodyShape(children, toFrame);

    const bool kinematic = b.isKinematic();
    const float mass = kinematic ? 0.0f : b.mass();
    const Vector3 inertia = kinematic ? Vector3{} : b.m_inertia;
    if (!had) {
        b.m_record->body = makeBulletBody(*b.m_record->shape, mass, inertia);
        b.m_record->body->setUserPointer(&b);
        b.m_record->body->setUserIndex(bt::kTagBody);
    }
    btRigidBody& rb = *b.m_record->body;
    configureBulletBody(rb, *b.m_record->shape, mass, inertia, kinematic);

    const btTransform simulated = actor * frame;
    if (kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else if (had) {
        // Velocities belong to the centre of mass: carry them to the new one (measured before any move).
        const btVector3 spin = rb.getAngularVelocity();
        const btVector3 newCenter = (oldActor * frame).getOrigin();
        rb.setLinearVelocity(rb.getLinearVelocity() + spin.cross(newCenter - oldCenter));
    } else {
        rb.setLinearVelocity(toBt(b.m_velocity));
        rb.setAngularVelocity(toBt(b.m_angularVelocity));
    }
    rb.setWorldTransform(simulated);
    rb.setInterpolationWorldTransform(simulated);
    rb.updateInertiaTensor();
    w.addRigidBody(&rb);
    rb.forceActivationState(DISABLE_DEACTIVATION);
    b.m_record->builtCenter = b.m_centerOfMass;
    b.m_record->builtRotation = b.m_inertiaRotation;
    b.applyFactors();
    b.m_smallestExtent = b.m_record->parts.empty() ? 0.0f : smallestExtent(*b.m_record->shape);
    if (moved) {
        b.m_record->syncedVersion = tf.worldVersion();
    }

    for (Collider* t : b.m_record->triggers) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(t->m_shape.get());
        object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        object->setWorldTransform(actor * toBt(t->m_bodyLocalPosition, t->m_bodyLocalRotation));
        object->setUserPointer(t);
        object->setUserIndex(bt::kTagCollider);
        w.addCollisionObject(object.get());
        object->forceActivationState(DISABLE_DEACTIVATION);
        t->m_object = std::move(object);
    }
    b.m_record->dirty = false;
    m_writeOrderDirty = true;
}

void PhysicsWorld::computeBodyMassProperties(Rigidbody& b) {
    std::vector<MassPart> parts;
    parts.reserve(b.m_record->parts.size());
    for (const Collider* c : b.m_record->parts) {
        parts.push_back(
            {c->shapeVolume(), c->shapeUnitInertia(), c->m_bodyLocalPosition, c->m_bodyLocalRotation});
    }
    MassProperties properties{b.m_centerOfMass, b.m_inertia, b.m_inertiaRotation};
    computeMassProperties(
        parts, {b.mass(), b.transform().lossyScale(), b.m_autoCenterOfMass, b.m_autoInertia}, properties);
    b.m_centerOfMass = properties.centerOfMass;
    b.m_inertia = properties.inertia;
    b.m_inertiaRotation = properties.inertiaRotation;
}

void PhysicsWorld::refreshMassProperties(Rigidbody& b) {
    b.m_record->massStale = false;
    if (b.m_record->dirty || !b.m_record->body || (!b.m_autoCenterOfMass && !b.m_autoInertia)) {
        return;
    }
    const Vector3 inertia = b.m_inertia;
    computeBodyMassProperties(b);
    if (b.m_centerOfMass != b.m_record->builtCenter || !(b.m_inertiaRotation == b.m_record->builtRotation)) {
        // The simulated frame itself moves: rebuild.
        bodyChanged(b);
    } else if (b.m_inertia != inertia && !b.isKinematic()) {
        b.m_record->body->setMassProps(b.mass(), toBt(b.m_inertia));
        b.m_record->body->updateInertiaTensor();
    }
}

void PhysicsWorld::placeBodyTriggers(Rigidbody& b) {
    if (!b.m_record->body || b.m_record->triggers.empty()) {
        return;
    }
    const btTransform actor = b.m_record->body->getWorldTransform() *
                              toBt(b.m_record->builtCenter, b.m_record->builtRotation).inverse();
    for (Collider* t : b.m_record->triggers) {
        if (t->m_object) {
            t->m_object->setWorldTransform(actor * toBt(t->m_bodyLocalPosition, t->m_bodyLocalRotation));
            m_impl->world.updateSingleAabb(t->m_object.get());
        }
    }
}

void PhysicsWorld::teleportBody(Rigidbody& b, const Vector3& position, const Quaternion& rotation) {
    if (!b.m_record->body) {
        return;
    }
    const btTransform t = toBt(position, rotation) * toBt(b.m_record->builtCenter, b.m_record->builtRotation);
    b.m_record->body->setWorldTransform(t);
    // A teleport is no motion: a kinematic body gets no velocity from it.
    b.m_record->body->setInterpolationWorldTransform(t);
    m_impl->world.updateSingleAabb(b.m_record->body.get());
    placeBodyTriggers(b);
}

void PhysicsWorld::syncPoses() {
    btDiscreteDynamicsWorld& w = m_impl->world;
    std::vector<Collider*> migrating;
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        Collider* c = m_colliders[i];
        if (c == nullptr) {
            continue;
        }
        // Every collider is looked at every step (moves by game code, scene changes): keep it to two reads.
        const GameObject& go = c->gameObject();
        if (go.scene() != &m_scene) {
            migrating.push_back(c);
            continue;
        }
        const std::uint64_t version = go.transform().worldVersion();
        if (version == c->m_syncedVersion) {
            continue;
        }
        c->m_syncedVersion = version;
        if (c->m_attach == Collider::Attach::Pending) {
            continue;
        }
        // Reparenting also changes the version: the collider may belong to another body now.
        if (resolveBody(*c) != c->m_body) {
            detachCollider(*c);
            continue;
        }
        if (c->hasShape() && c->transform().lossyScale() != c->m_builtScale) {
            colliderChanged(*c);
            continue;
        }
        Vector3 p;
        Quaternion q;
        c->framePose(p, q);
        if (!p.isFinite() || !q.isFinite()) {
            // Game code gave a transform NaN or infinity: keep the collider where it was. When its body's
            // own transform is the bad one, the body says so.
            const bool bodyToBlame = c->m_body != nullptr && !c->m_body->transform().position().isFinite();
            if (!bodyToBlame) {
                c->warnOnce(Collider::kWarnNotFinite,
                            "its transform was given a non-finite pose; the collider stays");
            }
            continue;
        }
        switch (c->m_attach) {
        case Collider::Attach::Static: {
            c->m_object->setWorldTransform(toBt(p, q));
            w.updateSingleAabb(c->m_object.get());
            break;
        }
        case Collider::Attach::Part:
        case Collider::Attach::Trigger: {
            Rigidbody& b = *c->m_body;
            const Quaternion inverse = b.transform().rotation().inverse();
            const Vector3 localPosition = inverse * (p - b.transform().position());
            const Quaternion localRotation = (inverse * q).normalized();
            if (localPosition == c->m_bodyLocalPosition && localRotation == c->m_bodyLocalRotation) {
                break;
            }
            c->m_bodyLocalPosition = localPosition;
            c->m_bodyLocalRotation = localRotation;
            if (c->m_attach == Collider::Attach::Part && !b.m_record->dirty && c->m_partIndex >= 0) {
                auto* compound = static_cast<btCompoundShape*>(b.m_record->shape.get());
                const btTransform toFrame =
                    toBt(b.m_record->builtCenter, b.m_record->builtRotation).inverse();
                compound->updateChildTransform(c->m_partIndex, toFrame * toBt(localPosition, localRotation),
                                               true);
                b.m_record->massStale = true;
            }
            break;
        }
        default:
            break;
        }
    }

    std::vector<Rigidbody*> migratingBodies;
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody* b = m_bodies[i];
        if (b == nullptr) {
            continue;
        }
        if (b->gameObject().scene() != &m_scene) {
            migratingBodies.push_back(b);
            continue;
        }
        if (b->m_record->massStale) {
            refreshMassProperties(*b);
        }
        const Transform& tf = b->transform();
        const std::uint64_t version = tf.worldVersion();
        if (version == b->m_record->syncedVersion || b->m_record->dirty || !b->m_record->body) {
            continue; // a pending rebuild takes the transform's pose itself
        }
        b->m_record->syncedVersion = version;
        m_writeOrderDirty = true;
        const Vector3 p = tf.position();
        const Quaternion q = tf.rotation();
        const btTransform wanted = toBt(p, q) * toBt(b->m_record->builtCenter, b->m_record->builtRotation);
        if (!samePose(wanted, b->m_record->body->getWorldTransform())) {
            if (p.isFinite() && q.isFinite()) {
                teleportBody(*b, p, q);
            } else {
                b->warnOnce(kWarnPoseNotFinite,
                            "its transform was given a non-finite pose; the body stays where it was");
            }
        }
    }

    // Objects now in another scene take their colliders and bodies to that scene's world.
    for (Collider* c : migrating) {
        removeCollider(*c);
        c->updateRegistration();
    }
    for (Rigidbody* b : migratingBodies) {
        removeBody(*b);
        b->updateRegistration();
    }
}

void PhysicsWorld::syncTransforms() {
    syncPoses();
    syncStructure();
}

// ---- the step ---------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    compact();
    syncPoses();
    syncStructure();
    ++m_stepCount;
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        if (Rigidbody* b = m_bodies[i]; b != nullptr && b->m_record->body && !b->m_record->wheels.empty()) {
            WheelCollider::stepWheels(*this, *b, dt);
        }
    }
    preStep(dt);
    m_impl->world.stepSimulation(dt, 0, dt);
    postStep();
    m_impl->contacts.update(m_impl->dispatcher, *this);
}

void PhysicsWorld::preStep(float dt) {
    const Vector3 gravity = Physics::gravity();
    for (Rigidbody* b : m_bodies) {
        if (b == nullptr || !b->m_record->body) {
            continue;
        }
        btRigidBody& rb = *b->m_record->body;
        b->m_record->kinematicMoved = false;
        if (b->isKinematic()) {
            if (b->m_hasMovePosition || b->m_hasMoveRotation) {
                const Vector3 p = b->m_hasMovePosition ? b->m_movePosition : b->position();
                const Quaternion q = b->m_hasMoveRotation ? b->m_moveRotation : b->rotation();
                // Only the target: Bullet derives the body's velocity from the way there.
                rb.setWorldTransform(toBt(p, q) * toBt(b->m_record->builtCenter, b->m_record->builtRotation));
                b->m_hasMovePosition = b->m_hasMoveRotation = false;
                b->m_record->kinematicMoved = true;
            }
            b->m_record->stepStartVelocity = fromBt(rb.getLinearVelocity());
            b->m_force = b->m_torque = b->m_impulse = b->m_angularImpulse = {};
            continue;
        }
        if (b->drag() > 0.0f) {
            rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1.0f - b->drag() * dt));
        }
        if (b->angularDrag() > 0.0f) {
            rb.setAngularVelocity(rb.getAngularVelocity() * std::max(0.0f, 1.0f - b->angularDrag() * dt));
        }
        if (b->m_impulse != Vector3::zero()) {
            rb.applyCentralImpulse(toBt(b->m_impulse));
        }
        if (b->m_angularImpulse != Vector3::zero()) {
            rb.applyTorqueImpulse(toBt(b->m_angularImpulse));
        }
        const btVector3 spin = rb.getAngularVelocity();
        const float speed = spin.length();
        if (speed > b->maxAngularVelocity()) {
            rb.setAngularVelocity(spin * (b->maxAngularVelocity() / speed));
        }
        const Vector3 force = b->useGravity() ? b->m_force + gravity * b->mass() : b->m_force;
        rb.applyCentralForce(toBt(force));
        rb.applyTorque(toBt(b->m_torque));
        const RigidbodyConstraints rotationFreezes = b->constraints() & RigidbodyConstraints::FreezeRotation;
        if (rotationFreezes != RigidbodyConstraints::None &&
            rotationFreezes != RigidbodyConstraints::FreezeRotation) {
            b->applyFactors(); // freezes about single axes follow the body's turn
        }
        b->m_record->stepStartVelocity = fromBt(rb.getLinearVelocity());
        b->m_record->stepStartCenter = fromBt(rb.getWorldTransform().getOrigin());
        b->m_force = b->m_torque = b->m_impulse = b->m_angularImpulse = {};
    }
}

namespace {

/// The first solid a swept sphere meets, moving towards it: the body itself, triggers, what it moves away
/// from or along and what the broadphase filter keeps from it are skipped; so are planes its whole sweep
/// stays clear of.
class SweepResult final : public btCollisionWorld::ClosestConvexResultCallback {
  public:
    SweepResult(const btCollisionObject& self, const btVector3& from, const btVector3& to, btScalar radius,
                btOverlapFilterCallback& filter)
        : ClosestConvexResultCallback(from, to), m_self(self), m_filter(filter) {
        m_min = from;
        m_min.setMin(to);
        m_max = from;
        m_max.setMax(to);
        const btVector3 r(radius, radius, radius);
        m_min -= r;
        m_max += r;
        m_motion = to - from;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == &m_self || !other->hasContactResponse() ||
            !ClosestConvexResultCallback::needsCollision(proxy) ||
            !m_filter.needBroadphaseCollision(const_cast<btBroadphaseProxy*>(m_self.getBroadphaseHandle()),
                                              proxy)) {
            return false;
        }
        return !isPlane(other) || planeClearance(*other, m_min, m_max) <= btScalar(0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override {
        const btVector3 normal = normalInWorld ? result.m_hitNormalLocal
                                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                     result.m_hitNormalLocal;
        if (normal.dot(m_motion) >= btScalar(0)) {
            return btScalar(1);
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorld);
    }

  private:
    const btCollisionObject& m_self;
    btOverlapFilterCallback& m_filter;
    btVector3 m_min;
    btVector3 m_max;
    btVector3 m_motion;
};

} // namespace

void PhysicsWorld::sweepFastBody(Rigidbody& b) {
    btRigidBody& rb = *b.m_record->body;
    const float threshold = b.continuousMotionThreshold();
    const btVector3 start = toBt(b.m_record->stepStartCenter);
    btTransform end = rb.getWorldTransform();
    const btVector3 motion = end.getOrigin() - start;
    const btScalar travel = motion.length();
    if (!(threshold > 0.0f) || !(travel > threshold) || !std::isfinite(travel)) {
        return;
    }
    const btVector3 dir = motion / travel;
    // How far the body reaches ahead of its centre along the motion, from its shape's box.
    btVector3 min;
    btVector3 max;
    b.m_record->shape->getAabb(btTransform::getIdentity(), min, max);
    const btVector3 local = end.getBasis().transpose() * dir;
    const btVector3 centre = (min + max) * btScalar(0.5);
    const btVector3 half = (max - min) * btScalar(0.5);
    const btScalar lead = local.dot(centre) + std::fabs(local.x()) * half.x() +
                          std::fabs(local.y()) * half.y() + std::fabs(local.z()) * half.z();
    const btScalar radius = std::max(b.continuousSweptRadius(), 1e-3f);
    const btScalar ahead = std::max(lead - radius, btScalar(0));
    const btVector3 to = start + dir * (travel + ahead);
    btSphereShape sphere(radius);
    SweepResult result(rb, start, to, radius, m_impl->filter);
    m_impl->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), start),
                                  btTransform(btQuaternion::getIdentity(), to), result);
    if (!result.hasHit()) {
        return;
    }
    const btScalar allowed = std::max(result.m_closestHitFraction * (travel + ahead) - ahead, btScalar(0));
    if (allowed >= travel) {
        return;
    }
    end.setOrigin(start + dir * allowed);
    rb.setWorldTransform(end);
    rb.setInterpolationWorldTransform(end);
}

void PhysicsWorld::postStep() {
    for (Rigidbody* b : m_writeOrder) {
        if (!b->m_record->body) {
            continue;
        }
        btRigidBody& rb = *b->m_record->body;
        if (!b->isKinematic() && !b->m_record->parts.empty()) {
            sweepFastBody(*b);
        }
        const btTransform frame = toBt(b->m_record->builtCenter, b->m_record->builtRotation);
        btTransform t = rb.getWorldTransform();
        btVector3 v = rb.getLinearVelocity();
        btVector3 spin = rb.getAngularVelocity();
        Transform& tf = b->transform();
        if (!bt::isFinite(t) || !bt::isFinite(v) || !bt::isFinite(spin)) {
            b->warnOnce(kWarnDiverged,
                        "the simulation gave a non-finite state; the body was stopped where it last was");
            t = toBt(tf.position(), tf.rotation()) * frame;
            rb.setWorldTransform(t);
            rb.setInterpolationWorldTransform(t);
            v = spin = btVector3(0, 0, 0);
            rb.setLinearVelocity(v);
            rb.setAngularVelocity(spin);
        }
        if (!b->isKinematic()) {
            const float speed = v.length();
            if (speed > kMaxLinearSpeed) {
                b->warnOnce(kWarnSpeed, "the body went faster than 10 km/s; it was slowed down");
                rb.setLinearVelocity(v * (kMaxLinearSpeed / speed));
            }
            const float turn = spin.length();
            if (turn > b->maxAngularVelocity()) {
                spin *= b->maxAngularVelocity() / turn;
            }
            // Freezes about single body axes: remove what turning the solver left about them.
            const auto freezes = [b](RigidbodyConstraints c) { return hasAll(b->constraints(), c); };
            const btMatrix3x3 axes((t * frame.inverse()).getBasis());
            const RigidbodyConstraints axisFlags[3] = {RigidbodyConstraints::FreezeRotationX,
                                                       RigidbodyConstraints::FreezeRotationY,
                                                       RigidbodyConstraints::FreezeRotationZ};
            for (int i = 0; i < 3; ++i) {
                if (freezes(axisFlags[i])) {
                    const btVector3 axis = axes.getColumn(i);
                    spin -= axis * spin.dot(axis);
                }
            }
            rb.setAngularVelocity(spin);
        }
        if (!b->isKinematic() || b->m_record->kinematicMoved) {
            const btTransform actor = t * frame.inverse();
            const Vector3 p = fromBt(actor.getOrigin());
            const Quaternion q = fromBt(actor.getRotation()).normalized();
            if (!(tf.position() == p) || !(tf.rotation() == q)) {
                tf.setPositionAndRotation(p, q);
            }
        }
    }
    // Record the poses just written, so the next step tells them from moves made by game code.
    for (Rigidbody* b : m_writeOrder) {
        if (!b->m_record->body) {
            continue;
        }
        b->m_record->syncedVersion = b->transform().worldVersion();
        for (Collider* c : b->m_record->attached) {
            c->m_syncedVersion = c->transform().worldVersion();
        }
        // Queries between steps test against where the bodies are now (Bullet's own boxes date from
        // before the step's motion). Static objects never need it.
        m_impl->world.updateSingleAabb(b->m_record->body.get());
        placeBodyTriggers(*b);
    }
}

// ---- contacts ---------------------------------------------------------------------------------

bool PhysicsWorld::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) {
    struct Side {
        const Rigidbody* body{nullptr};
        bool trigger{false};
        bool dynamic{false};
        bool solid{false};
    };
    const auto describe = [](const btCollisionObject* o) {
        Side s;
        if (o->getUserIndex() == bt::kTagBody) {
            const auto* body = static_cast<const Rigidbody*>(o->getUserPointer());
            s.body = body;
            s.dynamic = !body->isKinematic();
            s.solid = !body->m_record->parts.empty();
        } else if (o->getUserIndex() == bt::kTagCollider) {
            const auto* c = static_cast<const Collider*>(o->getUserPointer());
            s.body = c->m_attach == Collider::Attach::Trigger ? c->m_body : nullptr;
            s.trigger = c->m_isTrigger;
            s.dynamic = s.body != nullptr && !s.body->isKinematic();
            s.solid = true;
        }
        return s;
    };
    const Side x = describe(a);
    const Side y = describe(b);
    if (!x.solid || !y.solid || (x.body != nullptr && x.body == y.body)) {
        return false;
    }
    if (!x.trigger && !y.trigger) {
        return x.dynamic || y.dynamic; // solid contacts need something that moves under forces
    }
    return x.body != nullptr || y.body != nullptr; // a trigger needs a body on one side
}

Collider* PhysicsWorld::partOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == bt::kTagCollider) {
        return static_cast<Collider*>(object->getUserPointer());
    }
    if (object->getUserIndex() == bt::kTagBody) {
        const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->m_record->parts.size()) {
            return body->m_record->parts[static_cast<std::size_t>(childIndex)];
        }
        if (body->m_record->parts.size() == 1) {
            return body->m_record->parts.front();
        }
    }
    return nullptr;
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
    return partOf(object, childIndex);
}

std::uint64_t PhysicsWorld::registrationOf(const Collider& collider) const {
    return collider.m_world == this ? collider.m_generation : 0;
}

Rigidbody* PhysicsWorld::bodyOf(const Collider& collider) const {
    return collider.m_body;
}

Vector3 PhysicsWorld::stepStartVelocity(const Rigidbody& body) const {
    return body.m_record != nullptr ? body.m_record->stepStartVelocity : Vector3{};
}

// ---- ray casts --------------------------------------------------------------------------------

namespace {

/// Walks the broadphase along a ray and hands each object it meets to a test.
template <class Test> class RayWalk final : public btBroadphaseRayCallback {
  public:
    RayWalk(const btVector3& from, const btVector3& to, Test test) : m_test(std::move(test)) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f ? 1u : 0u;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        m_test(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

  private:
    Test m_test;
};

} // namespace

void PhysicsWorld::castRay(const RayQuery& q, std::vector<RaycastHit>& hits) {
    syncStructure();
    const Vector3 dir = q.direction.normalized();
    if (!q.origin.isFinite() || !dir.isFinite() || dir.sqrMagnitude() == 0.0f || std::isnan(q.maxDistance) ||
        !(q.maxDistance > 0.0f)) {
        return;
    }
    const float reach = std::min(q.maxDistance, kLongestRay);
    float best = reach;
    std::uint64_t bestId = 0;
    const std::size_t first = hits.size();

    const auto test = [&](const Collider* c) {
        if (!c->hasShape() || (c->m_isTrigger && !q.hitTriggers) ||
            (q.ignoreBody != nullptr && c->m_body == q.ignoreBody) ||
            (q.layerMask & LayerMask::bit(c->gameObject().layer())) == 0) {
            return;
        }
        const btTransform t = c->shapeWorldTransform();
        const Vector3 o = fromBt(t.invXform(toBt(q.origin)));
        const Vector3 d = fromBt(t.getBasis().transpose() * toBt(dir));
        float dist = 0.0f;
        Vector3 n;
        int triangle = -1;
        if (!c->raycastShape(o, d, q.all ? reach : best, dist, n, triangle)) {
            return;
        }
        if (!q.all) {
            // Ties go to the older collider, so the answer never depends on the walk's order.
            if (hits.size() > first && (dist > best || (dist == best && c->instanceId() > bestId))) {
                return;
            }
            best = dist;
            bestId = c->instanceId();
            hits.resize(first);
        }
        RaycastHit h;
        h.distance = dist;
        h.point = q.origin + dir * dist;
        h.normal = fromBt(t.getBasis() * toBt(n)).normalized();
        h.collider = const_cast<Collider*>(c);
        h.rigidbody = c->m_attach == Collider::Attach::Static ? nullptr : c->m_body;
        h.transform = h.rigidbody != nullptr ? &h.rigidbody->transform() : &h.collider->transform();
        h.triangleIndex = triangle;
        hits.push_back(h);
    };

    for (const Collider* plane : m_planes) {
        test(plane);
    }
    const btVector3 from = toBt(q.origin);
    const btVector3 to = toBt(q.origin + dir * reach);
    auto visit = [&](const btCollisionObject* object) {
        if (object->getUserIndex() == bt::kTagCollider) {
            const auto* c = static_cast<const Collider*>(object->getUserPointer());
            if (c->kind() != Collider::Kind::Plane) {
                test(c);
            }
        } else if (object->getUserIndex() == bt::kTagBody) {
            for (const Collider* part :
                 static_cast<const Rigidbody*>(object->getUserPointer())->m_record->parts) {
                test(part);
            }
        }
    };
    RayWalk<decltype(visit)> walk(from, to, visit);
    m_impl->broadphase.rayTest(from, to, walk);

    if (q.all) {
        std::stable_sort(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) {
                             return a.distance != b.distance
                                        ? a.distance < b.distance
                                        : a.collider->instanceId() < b.collider->instanceId();
                         });
    }
}

std::optional<RaycastHit> PhysicsWorld::castWheelRay(const Vector3& origin, const Vector3& direction,
                                                     float length, const Rigidbody& body) {
    std::vector<RaycastHit> hits;
    castRay({origin, direction, length, LayerMask::kAll, false, false, &body}, hits);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                bool hitTriggers) {
    std::vector<RaycastHit> hits;
    castRay({origin, direction, maxDistance, layerMask, hitTriggers, false, nullptr}, hits);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

void PhysicsWorld::raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                              std::uint32_t layerMask, bool hitTriggers, std::vector<RaycastHit>& out) {
    castRay({origin, direction, maxDistance, layerMask, hitTriggers, true, nullptr}, out);
}

} // namespace engine
