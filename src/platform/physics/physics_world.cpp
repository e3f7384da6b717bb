/*
 * Keeps a Bullet dynamics world in step with one scene's bodies and colliders, steps it, writes
 * the results back to the transforms and answers ray casts. Changes mostly set flags; before a
 * step, compact closes the gaps left by removals, syncPoses picks up moved transforms, and
 * syncStructure places colliders, rebuilds bodies and then builds joints. The step then runs
 * wheels, preStep, Bullet, postStep and contact tracking. Transform versions tell poses written
 * here from moves made by game code. A user pointer and a tag lead from Bullet's objects back to
 * colliders and bodies.
 */
#include "platform/physics/physics_world.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/body_builder.hpp"
#include "platform/physics/body_record.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collider_record.hpp"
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

// One separate bit per kind of warning handed to a body's warnOnce; they have to stay distinct
// from each other.
constexpr std::uint32_t kWarnDiverged = 1u << 10;
constexpr std::uint32_t kWarnSpeed = 1u << 11;
constexpr std::uint32_t kWarnPoseNotFinite = 1u << 12;

// Erases the first entry with p's address and does nothing when there is none, so detachCollider
// can call it for lists the collider may not be in. The untyped comparison lets a Collider be
// looked up among wheels too, and relies on a derived object and its Collider part sharing one
// address.
template <class T> void eraseValue(std::vector<T*>& v, const void* p) {
    const auto it =
        std::find_if(v.begin(), v.end(), [p](const T* x) { return static_cast<const void*>(x) == p; });
    if (it != v.end()) {
        v.erase(it);
    }
}

/// The thinnest size of a shape's box in its own frame, metres.
float smallestExtent(const btCollisionShape& shape) {
    // The identity pose gives the box in the shape's own frame. A box of 4 × 1 × 2 m yields 1, and
    // a negative size counts as 0.
    btVector3 min;
    btVector3 max;
    shape.getAabb(btTransform::getIdentity(), min, max);
    const btVector3 size = max - min;
    return std::max(0.0f, std::min({size.x(), size.y(), size.z()}));
}

// Exact comparison without tolerance. NaN compares unequal to everything, so a pose holding one
// counts as different and reaches the finite check in syncPoses.
bool samePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

} // namespace

// The input of one castRay call. castWheelRay, raycast and raycastAll fill it by position, so the
// order of the fields has to match those calls. The flag all chooses between the single nearest
// hit and one hit per collider.
struct PhysicsWorld::RayQuery {
    Vector3 origin{};
    Vector3 direction{};
    float maxDistance{0};
    std::uint32_t layerMask{LayerMask::kAll};
    bool hitTriggers{false};
    bool all{false};
    const Rigidbody* ignoreBody{nullptr};
};

// Members are built from top to bottom and destroyed in reverse. The dispatcher takes the
// configuration's address and the world takes those of the dispatcher, broadphase, solver and
// configuration, so these have to stand before the world. The records stand after it and are freed
// first, so their Bullet objects must have left the world by then, as ~PhysicsWorld arranges.
struct PhysicsWorld::Impl {
    class Filter final : public btOverlapFilterCallback {
      public:
        // Bullet asks this when a pair is about to enter its pair cache, not at every step. A
        // change that alters the answer, such as a body turning kinematic, therefore needs the
        // object taken out and added again, as rebuildBody does.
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
    /// One per collider, in the colliders' order (empty where one left until compacted).
    std::vector<std::unique_ptr<ColliderRecord>> colliderRecords;
    /// The nearest-hit rays' answer, kept so that the wheels' and probes' rays every step allocate nothing.
    std::vector<RaycastHit> nearestHit;
};

BodyRecord::BodyRecord() = default;
BodyRecord::~BodyRecord() = default;
ColliderRecord::ColliderRecord() = default;
ColliderRecord::~ColliderRecord() = default;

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
    // The world keeps only this raw pointer; the filter is a member of the same Impl declared
    // before the world, so it outlives it.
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

// Empties the world in the order joints, colliders, bodies: a constraint refers to its bodies, and
// a collider may be part of a body's shape.
PhysicsWorld::~PhysicsWorld() {
    // Walks a copy, because removeJoint erases from m_joints.
    for (Joint* j : std::vector<Joint*>(m_joints)) {
        removeJoint(*j);
    }
    // A scene's objects go before its extensions, so whatever is still here lives in another scene now
    // (moved there while no step ran to notice, as during a pause): it leaves, then joins that scene's world.
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    // Gathered before anything is removed: removal turns list entries into null, and the same
    // pointers are needed again below to register the objects elsewhere.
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
    // Registration starts only after everything has left this world. An object still in m_scene is
    // left unregistered, since the world of that scene is the one going away.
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

// Removed entries stay in the list as null until compact runs, so the list's size can be larger
// than the count.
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
    // The collider and its record are appended to two lists together, so one slot number indexes
    // both. The generation grows with each registration, which gives a collider that leaves and
    // comes back a new number; registrationOf reports it.
    auto record = std::make_unique<ColliderRecord>();
    record->slot = m_colliders.size();
    record->generation = ++m_generation;
    c.joinedWorld(*this, *record);
    m_colliders.push_back(&c);
    m_impl->colliderRecords.push_back(std::move(record));
    m_structureDirty = true;
}

// Detaches first, while the record can still be reached, and copies the slot before leftWorld. The
// entry becomes null instead of being erased, so the slots of the other colliders stay right and
// loops by index can go on; compact closes the gap later.
void PhysicsWorld::removeCollider(Collider& c) {
    detachCollider(c);
    ColliderRecord* record = c.worldRecord();
    const std::size_t slot = record->slot;
    c.leftWorld();
    if (slot < m_colliders.size() && m_colliders[slot] == &c) {
        m_colliders[slot] = nullptr;
        m_impl->colliderRecords[slot].reset();
        ++m_holes;
    }
    // Its contacts end silently: the next comparison finds it gone.
}

// Defers the work to syncStructure. With a body, only the body is flagged and its rebuild takes up
// the new shape. A placed collider without a body is detached, which makes it Pending. One already
// Pending needs nothing but the structure flag.
void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.worldRecord()->body != nullptr) {
        c.worldRecord()->body->worldRecord()->dirty = true;
    } else if (c.worldRecord()->attach != ColliderAttach::Pending) {
        detachCollider(c); // placed again, with its new shape, before the world is next used
    }
    m_structureDirty = true;
}

// Registers the body and only flags it; the Bullet body is made later by rebuildBody.
void PhysicsWorld::addBody(Rigidbody& b) {
    auto record = std::make_unique<BodyRecord>();
    record->owner = &b;
    record->slot = m_bodies.size();
    b.joinedWorld(*this, *record);
    m_impl->records.push_back(std::move(record));
    m_bodies.push_back(&b);
    m_structureDirty = true;
    m_writeOrderDirty = true;
    // Colliders below it that are static or belong to a body further up now belong to it.
    for (Collider* c : b.gameObject().getComponentsInChildren<Collider>(true)) {
        // Sent back to Pending so that resolveBody looks again and can find the new body. A
        // collider under a nested body is detached as well and simply resolves to that nearer body
        // again. Those already Pending will search anyway.
        if (c->physicsWorld() == this && c->worldRecord()->attach != ColliderAttach::Pending) {
            detachCollider(*c);
        }
    }
}

// The order matters: joints go before the body they hold, velocities are read while the Bullet
// body exists, colliders are detached while the record is alive, and the body leaves Bullet's
// world before the record that owns it is freed.
void PhysicsWorld::removeBody(Rigidbody& b) {
    dropJoints(b);
    if (b.worldRecord()->body) {
        // rebuildBody starts a newly made Bullet body from these velocities, so a body that
        // changes scene keeps moving.
        b.keepVelocities(fromBt(b.worldRecord()->body->getLinearVelocity()),
                         fromBt(b.worldRecord()->body->getAngularVelocity()));
    }
    // A copy, because detachCollider erases from the record's own list.
    const std::vector<Collider*> attached = b.worldRecord()->attached;
    for (Collider* c : attached) {
        detachCollider(*c);
    }
    if (b.worldRecord()->body) {
        m_impl->world.removeRigidBody(b.worldRecord()->body.get());
    }
    const std::size_t slot = b.worldRecord()->slot;
    if (slot < m_bodies.size() && m_bodies[slot] == &b) {
        m_bodies[slot] = nullptr;
        ++m_holes;
    }
    eraseValue(m_writeOrder, &b);
    // The record goes with the body's Bullet objects; what a user reads stays on the body.
    const BodyRecord* record = b.worldRecord();
    // The record's address was taken before this call, so the check below does not depend on what
    // the body still points to afterwards.
    b.leftWorld();
    if (slot < m_impl->records.size() && m_impl->records[slot].get() == record) {
        m_impl->records[slot].reset();
    }
    m_structureDirty = true;
    m_writeOrderDirty = true;
}

// The rebuild waits for syncStructure, so several changes in a row cost a single rebuild.
void PhysicsWorld::bodyChanged(Rigidbody& b) {
    b.worldRecord()->dirty = true;
    m_structureDirty = true;
}

// Undoes what the collider's present role set up and returns it to Pending, so that the next
// syncStructure places it afresh. Pending and Idle have no Bullet object or part to undo, but an
// Idle collider can still stand in its body's attached list, which is cleaned up after the switch.
void PhysicsWorld::detachCollider(Collider& c) {
    ColliderRecord& record = *c.worldRecord();
    btDiscreteDynamicsWorld& w = m_impl->world;
    Rigidbody* body = record.body;
    switch (record.attach) {
    case ColliderAttach::Static:
    case ColliderAttach::Trigger:
        if (record.object) {
            w.removeCollisionObject(record.object.get());
            record.object.reset();
        }
        // Only planes are listed here; for other colliders the call finds nothing.
        eraseValue(m_planes, &c);
        if (body != nullptr) {
            eraseValue(body->worldRecord()->triggers, &c);
        }
        break;
    case ColliderAttach::Part:
        if (body != nullptr) {
            if (body->worldRecord()->shape &&
                body->worldRecord()->shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && c.builtShape()) {
                // Out of the compound at once: the shape may be freed before the body is rebuilt.
                static_cast<btCompoundShape*>(body->worldRecord()->shape.get())
                    ->removeChildShape(c.builtShape());
            }
            // Bullet fills the gap in a compound with its last child, so the partIndex of other
            // parts may no longer match. The dirty flag set below makes rebuildBody number them
            // anew.
            eraseValue(body->worldRecord()->parts, &c);
        }
        break;
    case ColliderAttach::Wheel:
        if (body != nullptr) {
            eraseValue(body->worldRecord()->wheels, &c);
        }
        break;
    case ColliderAttach::Pending:
    case ColliderAttach::Idle:
        break;
    }
    if (body != nullptr) {
        eraseValue(body->worldRecord()->attached, &c);
        body->worldRecord()->dirty = true;
    }
    record.body = nullptr;
    record.attach = ColliderAttach::Pending;
    record.partIndex = -1;
    m_structureDirty = true;
}

// Walks from the collider's own object towards the root and takes the nearest body that is
// registered here and not being destroyed. A body of another world is passed over and the walk
// goes on. Null makes the collider static.
Rigidbody* PhysicsWorld::resolveBody(const Collider& c) const {
    for (const GameObject* g = &c.gameObject(); g != nullptr; g = g->parentObject()) {
        Rigidbody* rb = g->getComponent<Rigidbody>();
        if (rb != nullptr && rb->physicsWorld() == this && !rb->isDestroying()) {
            return rb;
        }
    }
    return nullptr;
}

// Yields a part's simulated pose: the body's centre-of-mass pose times the child's pose inside the
// compound. Returns false and leaves out untouched when the collider is not a part of a built
// body.
bool PhysicsWorld::partWorldTransform(const Collider& c, btTransform& out) const {
    const Rigidbody* body = c.worldRecord()->body;
    if (c.worldRecord()->attach != ColliderAttach::Part || body == nullptr ||
        body->worldRecord() == nullptr || !body->worldRecord()->body || c.worldRecord()->partIndex < 0) {
        return false;
    }
    const auto* compound = static_cast<const btCompoundShape*>(body->worldRecord()->shape.get());
    out = body->worldRecord()->body->getWorldTransform() *
          compound->getChildTransform(c.worldRecord()->partIndex);
    return true;
}

// ---- bringing the world up to date ------------------------------------------------------------

void PhysicsWorld::placeCollider(Collider& c) {
    ColliderRecord& record = *c.worldRecord();
    // Recorded whatever happens below, so syncPoses looks at this collider again only after a
    // further change.
    record.syncedVersion = c.transform().worldVersion();
    if (Rigidbody* body = resolveBody(c)) {
        // The body decides its role (part, trigger, wheel) when it is rebuilt, just after.
        record.body = body;
        record.attach = ColliderAttach::Idle;
        body->worldRecord()->attached.push_back(&c);
        body->worldRecord()->dirty = true;
        return;
    }
    const Collider::Kind kind = c.kind();
    // Reached only when resolveBody found nothing, as a wheel with a body has already returned
    // above.
    if (kind == Collider::Kind::Wheel) {
        record.attach = ColliderAttach::Idle;
        c.warnOnce(Collider::kWarnNoBody,
                   "a wheel needs a Rigidbody on its object or a parent; it does nothing");
        return;
    }
    c.ensureShape();
    // Without a shape it waits as Idle; a later colliderChanged returns it to Pending and it is
    // tried again.
    if (!c.builtShape()) {
        record.attach = ColliderAttach::Idle;
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.builtShape());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) {
        // Bullet still reports overlaps with such an object but pushes nothing apart.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    Vector3 p;
    Quaternion q;
    c.framePose(p, q);
    object->setWorldTransform(toBt(p, q));
    // Pointer and tag are how castRay, pairAllowed and partOf get back to the collider. They have
    // to be set before addCollisionObject, which may already call the pair filter.
    object->setUserPointer(&c);
    object->setUserIndex(bt::kTagCollider);
    object->setFriction(kBodyFriction);
    object->setRestitution(0.0f);
    m_impl->world.addCollisionObject(object.get());
    // The world is told not to refresh every box, so Bullet refreshes only those of active
    // objects. Forced asleep, a static collider is left out of that, and syncPoses updates its box
    // when it moves.
    object->forceActivationState(ISLAND_SLEEPING);
    record.object = std::move(object);
    record.attach = ColliderAttach::Static;
    // Planes are listed separately because castRay tests them directly instead of meeting them
    // through the broadphase.
    if (kind == Collider::Kind::Plane) {
        m_planes.push_back(&c);
    }
}

// Drops the null entries of both pairs of lists without changing the order, so objects and records
// still match by index, then renumbers the slots. With A, null, C the slot of C goes from 2 to 1.
// fixedStep calls it before its own loops over the lists begin.
void PhysicsWorld::compact() {
    if (m_holes == 0) {
        return;
    }
    m_colliders.erase(std::remove(m_colliders.begin(), m_colliders.end(), nullptr), m_colliders.end());
    auto& colliderRecords = m_impl->colliderRecords;
    colliderRecords.erase(std::remove(colliderRecords.begin(), colliderRecords.end(), nullptr),
                          colliderRecords.end());
    for (std::size_t i = 0; i < colliderRecords.size(); ++i) {
        colliderRecords[i]->slot = i;
    }
    m_bodies.erase(std::remove(m_bodies.begin(), m_bodies.end(), nullptr), m_bodies.end());
    auto& records = m_impl->records;
    records.erase(std::remove(records.begin(), records.end(), nullptr), records.end());
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i]->slot = i;
    }
    m_holes = 0;
}

// Colliders come first, since placing one adds it to its body's attached list and flags that body.
// Bodies follow, and joints come last because a constraint needs its bodies built.
void PhysicsWorld::syncStructure() {
    if (!m_structureDirty) {
        return;
    }
    // Cleared before the work, not after, so that a change flagged along the way, as dropJoints
    // does during a rebuild, is kept for the next call instead of being lost.
    m_structureDirty = false;
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        if (Collider* c = m_colliders[i];
            c != nullptr && c->worldRecord()->attach == ColliderAttach::Pending) {
            placeCollider(*c);
        }
    }
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        if (Rigidbody* b = m_bodies[i]; b != nullptr && b->worldRecord()->dirty) {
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
        // Depth counts the ancestor transforms: a root has 0, its child 1. Bodies of equal depth
        // keep their order in m_bodies because the sort is stable.
        int depth = 0;
        for (const Transform* t = b->transform().parent(); t != nullptr; t = t->parent()) {
            ++depth;
        }
        b->worldRecord()->depth = depth;
        m_writeOrder.push_back(b);
    }
    // Parents first: writing a parent's pose moves its children's transforms.
    std::stable_sort(m_writeOrder.begin(), m_writeOrder.end(), [](const Rigidbody* x, const Rigidbody* y) {
        return x->worldRecord()->depth < y->worldRecord()->depth;
    });
}

// Makes or remakes the Bullet side of a body: takes it out of the world, gives each attached
// collider a role, computes the mass frame, builds the shape around the centre of mass, puts the
// body back and recreates its trigger objects. Two poses are in play throughout: actor is the pose
// of the game object, and actor * frame is the centre-of-mass pose that Bullet simulates.
void PhysicsWorld::rebuildBody(Rigidbody& b) {
    BodyRecord& record = *b.worldRecord();
    btDiscreteDynamicsWorld& w = m_impl->world;
    Transform& tf = b.transform();
    const bool had = static_cast<bool>(record.body);
    // The object's pose: the simulation's while it runs, unless game code moved the object since.
    const bool moved = !had || record.syncedVersion != tf.worldVersion();
    // The frame of the last build, needed to get from Bullet's pose back to the object's. With the
    // centre 0.5 m above the object's origin and no rotation, a body simulated at y = 2.5 belongs
    // to an object at y = 2.
    const btTransform oldFrame = toBt(record.builtCenter, record.builtRotation);
    btTransform oldActor = btTransform::getIdentity();
    btVector3 oldCenter(0, 0, 0);
    if (had) {
        dropJoints(b);
        oldActor = record.body->getWorldTransform() * oldFrame.inverse();
        // Kept for the velocity correction below, which needs the centre as it was before the new
        // mass frame.
        oldCenter = record.body->getCenterOfMassPosition();
        w.removeRigidBody(record.body.get());
    }
    btTransform actor = oldActor;
    if (moved) {
        const Vector3 p = tf.position();
        const Quaternion q = tf.rotation();
        // If the pose is refused, actor keeps its earlier value: the simulated pose, or the
        // identity for a body that was never built.
        if (p.isFinite() && q.isFinite()) {
            actor = toBt(p, q);
        } else {
            b.warnOnce(kWarnPoseNotFinite,
                       "its transform was given a non-finite pose; the body stays where it was");
        }
    }
    // Removed while the list still names them; the list is cleared just below and the objects are
    // made again at the end.
    for (Collider* t : record.triggers) {
        if (t->worldRecord()->object) {
            w.removeCollisionObject(t->worldRecord()->object.get());
            t->worldRecord()->object.reset();
        }
    }
    // The old compound points at the parts' shapes: it goes before any shape is rebuilt.
    record.shape.reset();
    record.parts.clear();
    record.triggers.clear();
    record.wheels.clear();

    // Collider poses are stored relative to the body's transform. With no rotation, a body at x =
    // 10 and a collider at x = 12 give a local x of 2.
    const Vector3 bodyPosition = tf.position();
    const Quaternion bodyInverse = tf.rotation().inverse();
    for (Collider* c : record.attached) {
        c->worldRecord()->partIndex = -1;
        const Collider::Kind kind = c->kind();
        if (kind == Collider::Kind::Wheel) {
            c->worldRecord()->attach = ColliderAttach::Wheel;
            record.wheels.push_back(static_cast<WheelCollider*>(c));
            continue;
        }
        if (kind == Collider::Kind::Plane) {
            c->worldRecord()->attach = ColliderAttach::Idle;
            c->warnOnce(Collider::kWarnMovingMesh,
                        "an infinite plane cannot move with a body; it does nothing here");
            continue;
        }
        // A mesh used as a trigger passes, since it only reports overlaps, and so does a mesh on a
        // kinematic body.
        if (kind == Collider::Kind::Mesh && !b.isKinematic() && !c->isTrigger()) {
            c->worldRecord()->attach = ColliderAttach::Idle;
            c->warnOnce(Collider::kWarnMovingMesh,
                        "a triangle mesh cannot be part of a dynamic body (make the body kinematic or use "
                        "boxes); it does nothing here");
            continue;
        }
        c->ensureShape();
        if (!c->builtShape()) {
            c->worldRecord()->attach = ColliderAttach::Idle;
            continue;
        }
        Vector3 p;
        Quaternion q;
        c->framePose(p, q);
        const Vector3 localPosition = bodyInverse * (p - bodyPosition);
        const Quaternion localRotation = (bodyInverse * q).normalized();
        if (localPosition.isFinite() && localRotation.isFinite()) {
            c->worldRecord()->bodyLocalPosition = localPosition;
            c->worldRecord()->bodyLocalRotation = localRotation;
        } // else it keeps its last place in the body (non-finite transforms are refused)
        c->worldRecord()->syncedVersion = c->transform().worldVersion();
        if (c->isTrigger()) {
            c->worldRecord()->attach = ColliderAttach::Trigger;
            record.triggers.push_back(c);
        } else {
            c->worldRecord()->attach = ColliderAttach::Part;
            record.parts.push_back(c);
        }
    }

    // Needs the parts and local poses gathered above, and has to run before centerOfMassFrame is
    // read, because the new shape is built around that frame.
    computeBodyMassProperties(b);
    record.massStale = false;
    const btTransform frame = b.centerOfMassFrame();
    // Bullet puts a body's origin at its centre of mass, so the parts are shifted by the inverse
    // frame: with the centre at y = 0.5, a part at local y = 0 ends up at −0.5.
    const btTransform toFrame = frame.inverse();
    std::vector<CompoundChild> children;
    children.reserve(record.parts.size());
    for (std::size_t i = 0; i < record.parts.size(); ++i) {
        Collider* part = record.parts[i];
        children.push_back({part->builtShape(), part->worldRecord()->bodyLocalPosition,
                            part->worldRecord()->bodyLocalRotation});
        // The children are handed over in the order of parts, and this index is used for both
        // lists: partOf reads parts with it, partWorldTransform and syncPoses the compound.
        part->worldRecord()->partIndex = static_cast<int>(i);
    }
    record.shape = buildBodyShape(children, toFrame);

    const bool kinematic = b.isKinematic();
    // Zero mass is Bullet's way of marking a body that forces do not move.
    const float mass = kinematic ? 0.0f : b.mass();
    const MassProperties massFrame = b.storedMassProperties();
    const Vector3 inertia = kinematic ? Vector3{} : massFrame.inertia;
    // The Bullet body is made once and reused by later rebuilds, so its velocities survive; only
    // its shape, mass and flags are set again.
    if (!had) {
        record.body = makeBulletBody(*record.shape, mass, inertia);
        record.body->setUserPointer(&b);
        record.body->setUserIndex(bt::kTagBody);
    }
    btRigidBody& rb = *record.body;
    configureBulletBody(rb, *record.shape, mass, inertia, kinematic);

    const btTransform simulated = actor * frame;
    if (kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else if (had) {
        // Velocities belong to the centre of mass: carry them to the new one (measured before any move).
        const btVector3 spin = rb.getAngularVelocity();
        const btVector3 newCenter = (oldActor * frame).getOrigin();
        // A point off the axis moves with the spin, so the new centre has velocity v + spin ×
        // offset. Spinning at 2 rad/s about z, a centre shifted 1 m along x gains 2 m/s along y.
        rb.setLinearVelocity(rb.getLinearVelocity() + spin.cross(newCenter - oldCenter));
    } else {
        // First build: start from what removeBody or game code left on the component, zero or not.
        rb.setLinearVelocity(toBt(b.keptVelocity()));
        rb.setAngularVelocity(toBt(b.keptAngularVelocity()));
    }
    rb.setWorldTransform(simulated);
    // Set to the same pose so that the jump is not read as motion; for a kinematic body Bullet
    // derives the velocity from the difference of the two.
    rb.setInterpolationWorldTransform(simulated);
    rb.updateInertiaTensor();
    // Adding the body again makes Bullet judge its pairs anew. The filter can run inside this call
    // and reads the parts list and the kinematic state, so both have to be settled by now.
    w.addRigidBody(&rb);
    // Keeps the body awake for good, so nothing has to wake it after a change of force, velocity
    // or support.
    rb.forceActivationState(DISABLE_DEACTIVATION);
    record.builtCenter = massFrame.centerOfMass;
    record.builtRotation = massFrame.inertiaRotation;
    b.applyFactors();
    b.setBuiltExtent(record.parts.empty() ? 0.0f : smallestExtent(*record.shape));
    if (moved) {
        record.syncedVersion = tf.worldVersion();
    }

    for (Collider* t : record.triggers) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(t->builtShape());
        // Triggers are objects of their own instead of children of the compound, because the lack
        // of contact response is a flag of a whole object. Being separate, they have to be carried
        // along by placeBodyTriggers.
        object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        object->setWorldTransform(
            actor * toBt(t->worldRecord()->bodyLocalPosition, t->worldRecord()->bodyLocalRotation));
        object->setUserPointer(t);
        object->setUserIndex(bt::kTagCollider);
        w.addCollisionObject(object.get());
        object->forceActivationState(DISABLE_DEACTIVATION);
        t->worldRecord()->object = std::move(object);
    }
    record.dirty = false;
    m_writeOrderDirty = true;
}

void PhysicsWorld::computeBodyMassProperties(Rigidbody& b) {
    std::vector<MassPart> parts;
    parts.reserve(b.worldRecord()->parts.size());
    for (const Collider* c : b.worldRecord()->parts) {
        parts.push_back({c->shapeVolume(), c->shapeUnitInertia(), c->worldRecord()->bodyLocalPosition,
                         c->worldRecord()->bodyLocalRotation});
    }
    // The stored values go in as the starting point, together with the flags that say whether the
    // centre of mass and the inertia are to be computed.
    MassProperties properties = b.storedMassProperties();
    computeMassProperties(
        parts, {b.mass(), b.transform().lossyScale(), b.computesCenterOfMass(), b.computesInertia()},
        properties);
    b.storeMassProperties(properties);
}

// Brings the mass frame up to date after parts moved inside the body, without a rebuild where
// possible. It leaves early when a rebuild is due, which computes the same, when there is no
// Bullet body, or when neither the centre nor the inertia is computed.
void PhysicsWorld::refreshMassProperties(Rigidbody& b) {
    b.worldRecord()->massStale = false;
    if (b.worldRecord()->dirty || !b.worldRecord()->body ||
        (!b.computesCenterOfMass() && !b.computesInertia())) {
        return;
    }
    // Read before the recomputation overwrites it, to tell whether the inertia changed.
    const Vector3 inertia = b.storedMassProperties().inertia;
    computeBodyMassProperties(b);
    const MassProperties now = b.storedMassProperties();
    if (now.centerOfMass != b.worldRecord()->builtCenter ||
        !(now.inertiaRotation == b.worldRecord()->builtRotation)) {
        // The simulated frame itself moves: rebuild.
        bodyChanged(b);
    } else if (now.inertia != inertia && !b.isKinematic()) {
        // The frame stayed, so the existing Bullet body can take the new inertia in place.
        b.worldRecord()->body->setMassProps(b.mass(), toBt(now.inertia));
        b.worldRecord()->body->updateInertiaTensor();
    }
}

// Moves a body's trigger objects to where the body is now: undoing the built frame turns the
// simulated pose into the object's pose, and each trigger's local pose goes on top. The boxes are
// refreshed as well, or the broadphase would look for the triggers at their old place.
void PhysicsWorld::placeBodyTriggers(Rigidbody& b) {
    const BodyRecord& record = *b.worldRecord();
    if (!record.body || record.triggers.empty()) {
        return;
    }
    const btTransform actor =
        record.body->getWorldTransform() * toBt(record.builtCenter, record.builtRotation).inverse();
    for (Collider* t : record.triggers) {
        if (t->worldRecord()->object) {
            t->worldRecord()->object->setWorldTransform(
                actor * toBt(t->worldRecord()->bodyLocalPosition, t->worldRecord()->bodyLocalRotation));
            m_impl->world.updateSingleAabb(t->worldRecord()->object.get());
        }
    }
}

// Takes the pose of the object, not of the centre of mass, and applies the built frame itself.
// Velocities are left as they are. A body not yet built is skipped, as its rebuild reads the
// transform.
void PhysicsWorld::teleportBody(Rigidbody& b, const Vector3& position, const Quaternion& rotation) {
    if (!b.worldRecord()->body) {
        return;
    }
    const btTransform t =
        toBt(position, rotation) * toBt(b.worldRecord()->builtCenter, b.worldRecord()->builtRotation);
    b.worldRecord()->body->setWorldTransform(t);
    // A teleport is no motion: a kinematic body gets no velocity from it.
    b.worldRecord()->body->setInterpolationWorldTransform(t);
    m_impl->world.updateSingleAabb(b.worldRecord()->body.get());
    placeBodyTriggers(b);
}

// Finds what moved since the last look by comparing transform versions, first for colliders, then
// for bodies. Colliders may be detached, rescaled or shifted inside their body; bodies are
// teleported. Objects that changed scene are only collected in the loops and handed over at the
// end.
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
        if (version == c->worldRecord()->syncedVersion) {
            continue;
        }
        // Stored before the checks below, so a pose refused as non-finite is not examined again
        // until the transform changes once more.
        c->worldRecord()->syncedVersion = version;
        if (c->worldRecord()->attach == ColliderAttach::Pending) {
            continue;
        }
        // Reparenting also changes the version: the collider may belong to another body now.
        if (resolveBody(*c) != c->worldRecord()->body) {
            detachCollider(*c);
            continue;
        }
        // A shape is built for one scale, so a new scale needs a new shape and not just a new
        // pose.
        if (c->worldRecord()->hasShape() && c->transform().lossyScale() != c->builtScale()) {
            colliderChanged(*c);
            continue;
        }
        Vector3 p;
        Quaternion q;
        c->framePose(p, q);
        if (!p.isFinite() || !q.isFinite()) {
            // Game code gave a transform NaN or infinity: keep the collider where it was. When its body's
            // own transform is the bad one, the body says so.
            const bool bodyToBlame = c->worldRecord()->body != nullptr &&
                                     !c->worldRecord()->body->transform().position().isFinite();
            if (!bodyToBlame) {
                c->warnOnce(Collider::kWarnNotFinite,
                            "its transform was given a non-finite pose; the collider stays");
            }
            continue;
        }
        switch (c->worldRecord()->attach) {
        case ColliderAttach::Static: {
            c->worldRecord()->object->setWorldTransform(toBt(p, q));
            w.updateSingleAabb(c->worldRecord()->object.get());
            break;
        }
        case ColliderAttach::Part:
        case ColliderAttach::Trigger: {
            Rigidbody& b = *c->worldRecord()->body;
            const Quaternion inverse = b.transform().rotation().inverse();
            const Vector3 localPosition = inverse * (p - b.transform().position());
            const Quaternion localRotation = (inverse * q).normalized();
            // An unchanged local pose means the collider only travelled with its body: body from 0
            // to 5 and collider from 1 to 6 both give 1. The body loop below deals with that
            // motion. The comparison is exact, so rounding can at times lead to a tiny update.
            if (localPosition == c->worldRecord()->bodyLocalPosition &&
                localRotation == c->worldRecord()->bodyLocalRotation) {
                break;
            }
            c->worldRecord()->bodyLocalPosition = localPosition;
            c->worldRecord()->bodyLocalRotation = localRotation;
            // With a rebuild pending, the compound is about to be replaced and its indices may be
            // out of date, so only the stored local pose changes.
            if (c->worldRecord()->attach == ColliderAttach::Part && !b.worldRecord()->dirty &&
                c->worldRecord()->partIndex >= 0) {
                auto* compound = static_cast<btCompoundShape*>(b.worldRecord()->shape.get());
                const btTransform toFrame =
                    toBt(b.worldRecord()->builtCenter, b.worldRecord()->builtRotation).inverse();
                compound->updateChildTransform(c->worldRecord()->partIndex,
                                               toFrame * toBt(localPosition, localRotation), true);
                // Only noted here; the body loop below recomputes the mass once, however many
                // parts moved.
                b.worldRecord()->massStale = true;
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
        if (b->worldRecord()->massStale) {
            refreshMassProperties(*b);
        }
        const Transform& tf = b->transform();
        const std::uint64_t version = tf.worldVersion();
        if (version == b->worldRecord()->syncedVersion || b->worldRecord()->dirty ||
            !b->worldRecord()->body) {
            continue; // a pending rebuild takes the transform's pose itself
        }
        b->worldRecord()->syncedVersion = version;
        // Reparenting also shows up as a new version and may change the depth by which bodies are
        // written.
        m_writeOrderDirty = true;
        const Vector3 p = tf.position();
        const Quaternion q = tf.rotation();
        const btTransform wanted =
            toBt(p, q) * toBt(b->worldRecord()->builtCenter, b->worldRecord()->builtRotation);
        // The version can change while the world pose does not, for instance when an object is
        // reparented in place; the simulated body is then left alone.
        if (!samePose(wanted, b->worldRecord()->body->getWorldTransform())) {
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
        // Done after the loops, because removal and registration change the lists they walk. Once
        // out of this world, the object registers with the one of its present scene.
        removeCollider(*c);
        c->updateRegistration();
    }
    for (Rigidbody* b : migratingBodies) {
        removeBody(*b);
        b->updateRegistration();
    }
}

// Poses go first: syncPoses may detach colliders or flag bodies, and syncStructure settles that in
// the same call.
void PhysicsWorld::syncTransforms() {
    syncPoses();
    syncStructure();
}

// ---- the step ---------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps;
    // infinity is caught by the second test.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    compact();
    syncPoses();
    syncStructure();
    ++m_stepCount;
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        if (Rigidbody* b = m_bodies[i];
            b != nullptr && b->worldRecord()->body && !b->worldRecord()->wheels.empty()) {
            // Wheels run before preStep, which hands the forces gathered on each body to Bullet
            // and clears them.
            WheelCollider::stepWheels(*this, *b, dt);
        }
    }
    preStep(dt);
    // With zero substeps Bullet takes one step of exactly dt and keeps no leftover time of its
    // own.
    m_impl->world.stepSimulation(dt, 0, dt);
    postStep();
    m_impl->contacts.update(m_impl->dispatcher, *this);
}

// Hands what was gathered since the last step to Bullet in a fixed order: drag, impulses, the spin
// limit, then forces and torques. The sums are cleared at the end, so each push acts in one step
// only. Kinematic bodies take just their target pose, and forces given to them are dropped.
void PhysicsWorld::preStep(float dt) {
    const Vector3 gravity = Physics::gravity();
    for (Rigidbody* b : m_bodies) {
        if (b == nullptr || !b->worldRecord()->body) {
            continue;
        }
        BodyRecord& r = *b->worldRecord();
        btRigidBody& rb = *r.body;
        r.kinematicMoved = false;
        if (b->isKinematic()) {
            Vector3 p;
            Quaternion q;
            if (b->takeKinematicMove(p, q)) {
                // Only the target: Bullet derives the body's velocity from the way there.
                rb.setWorldTransform(toBt(p, q) * toBt(r.builtCenter, r.builtRotation));
                r.kinematicMoved = true;
            }
            r.stepStartVelocity = fromBt(rb.getLinearVelocity());
            r.force = r.torque = r.impulse = r.angularImpulse = {};
            continue;
        }
        if (b->drag() > 0.0f) {
            // A drag of 2 at a step of 0.02 s keeps 0.96 of the velocity. The lower bound stops a
            // large drag, where drag * dt is above 1, from turning the motion round.
            rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1.0f - b->drag() * dt));
        }
        if (b->angularDrag() > 0.0f) {
            rb.setAngularVelocity(rb.getAngularVelocity() * std::max(0.0f, 1.0f - b->angularDrag() * dt));
        }
        // After the drag, so a fresh impulse is not damped in the step that applies it.
        if (r.impulse != Vector3::zero()) {
            rb.applyCentralImpulse(toBt(r.impulse));
        }
        if (r.angularImpulse != Vector3::zero()) {
            rb.applyTorqueImpulse(toBt(r.angularImpulse));
        }
        const btVector3 spin = rb.getAngularVelocity();
        const float speed = spin.length();
        // Scaling keeps the axis and cuts the rate: 10 rad/s with a limit of 7 is multiplied by
        // 0.7. It follows the impulses so that they are limited too.
        if (speed > b->maxAngularVelocity()) {
            rb.setAngularVelocity(spin * (b->maxAngularVelocity() / speed));
        }
        // Gravity is multiplied by the mass because Bullet divides forces by it again: 1000 kg get
        // −9810 N and fall at −9.81 m/s², as any other mass does.
        const Vector3 force = b->useGravity() ? r.force + gravity * b->mass() : r.force;
        rb.applyCentralForce(toBt(force));
        rb.applyTorque(toBt(r.torque));
        const RigidbodyConstraints rotationFreezes = b->constraints() & RigidbodyConstraints::FreezeRotation;
        // With no rotation frozen, or all three, the factors do not depend on how the body is
        // turned; only a mix has to be refreshed here.
        if (rotationFreezes != RigidbodyConstraints::None &&
            rotationFreezes != RigidbodyConstraints::FreezeRotation) {
            b->applyFactors(); // freezes about single axes follow the body's turn
        }
        r.stepStartVelocity = fromBt(rb.getLinearVelocity());
        // sweepFastBody measures the step's motion from this point.
        r.stepStartCenter = fromBt(rb.getWorldTransform().getOrigin());
        r.force = r.torque = r.impulse = r.angularImpulse = {};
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
        // The box around the whole sweep, widened by the radius: from x = 0 to x = 10 with radius
        // 1 it spans −1 to 11. needsCollision measures planes against it.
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
        // Planes get this further test: a positive clearance means that the sweep's box stays off
        // the plane, so the plane cannot be hit.
        return !isPlane(other) || planeClearance(*other, m_min, m_max) <= btScalar(0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override {
        // The normal may come in the hit object's own frame, while the motion is in world space;
        // both have to be in the same frame for the test below.
        const btVector3 normal = normalInWorld ? result.m_hitNormalLocal
                                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                     result.m_hitNormalLocal;
        // The normal faces the sweep when the body approaches, which gives a negative product.
        // Zero or more means sliding along or leaving; returning without calling the base class
        // leaves the closest hit as it was.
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

// Keeps a fast body from ending a step beyond something solid. It sweeps a sphere along the path
// of the body's centre and, on a hit, moves the body back along that path. Only the position
// changes; velocity and rotation stay as the step left them.
void PhysicsWorld::sweepFastBody(Rigidbody& b) {
    btRigidBody& rb = *b.worldRecord()->body;
    const float threshold = b.continuousMotionThreshold();
    const btVector3 start = toBt(b.worldRecord()->stepStartCenter);
    btTransform end = rb.getWorldTransform();
    const btVector3 motion = end.getOrigin() - start;
    const btScalar travel = motion.length();
    // A threshold of zero or less turns the sweep off, and short motions skip it. The negated
    // comparisons also leave on NaN.
    if (!(threshold > 0.0f) || !(travel > threshold) || !std::isfinite(travel)) {
        return;
    }
    const btVector3 dir = motion / travel;
    // How far the body reaches ahead of its centre along the motion, from its shape's box.
    btVector3 min;
    btVector3 max;
    b.worldRecord()->shape->getAabb(btTransform::getIdentity(), min, max);
    const btVector3 local = end.getBasis().transpose() * dir;
    const btVector3 centre = (min + max) * btScalar(0.5);
    const btVector3 half = (max - min) * btScalar(0.5);
    // The box's furthest reach along the motion, in the body's frame: a centred box with half
    // sizes 2, 0.5 and 1 moving along its x axis gives 2. An off-centre box adds its offset
    // through the first term.
    const btScalar lead = local.dot(centre) + std::fabs(local.x()) * half.x() +
                          std::fabs(local.y()) * half.y() + std::fabs(local.z()) * half.z();
    const btScalar radius = std::max(b.continuousSweptRadius(), 1e-3f);
    // The sphere already reaches one radius ahead of its centre, so only the rest lengthens the
    // sweep: a lead of 2 with radius 0.5 adds 1.5.
    const btScalar ahead = std::max(lead - radius, btScalar(0));
    const btVector3 to = start + dir * (travel + ahead);
    btSphereShape sphere(radius);
    SweepResult result(rb, start, to, radius, m_impl->filter);
    m_impl->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), start),
                                  btTransform(btQuaternion::getIdentity(), to), result);
    if (!result.hasHit()) {
        return;
    }
    // Turns the hit on the lengthened path back into travel of the centre. With travel 10, ahead
    // 1.5 and a hit at fraction 0.5, the centre may go 0.5 * 11.5 − 1.5 = 4.25 m. The bound at 0
    // keeps the body from being put behind its start.
    const btScalar allowed = std::max(result.m_closestHitFraction * (travel + ahead) - ahead, btScalar(0));
    if (allowed >= travel) {
        return;
    }
    end.setOrigin(start + dir * allowed);
    rb.setWorldTransform(end);
    // Moved along with the pose, so that the correction is not taken for motion.
    rb.setInterpolationWorldTransform(end);
}

// Brings Bullet's results back to the game in two passes. The first corrects each body where
// needed (sweep, non-finite state, speed limits, frozen axes) and writes its transform. The second
// records versions, and has to wait until all bodies are written, because a parent's write also
// moves the transforms below it.
void PhysicsWorld::postStep() {
    for (Rigidbody* b : m_writeOrder) {
        if (!b->worldRecord()->body) {
            continue;
        }
        btRigidBody& rb = *b->worldRecord()->body;
        if (!b->isKinematic() && !b->worldRecord()->parts.empty()) {
            sweepFastBody(*b);
        }
        const btTransform frame = toBt(b->worldRecord()->builtCenter, b->worldRecord()->builtRotation);
        btTransform t = rb.getWorldTransform();
        btVector3 v = rb.getLinearVelocity();
        btVector3 spin = rb.getAngularVelocity();
        Transform& tf = b->transform();
        if (!bt::isFinite(t) || !bt::isFinite(v) || !bt::isFinite(spin)) {
            b->warnOnce(kWarnDiverged,
                        "the simulation gave a non-finite state; the body was stopped where it last was");
            // The transform still holds the last good pose written, and the frame turns it into a
            // centre-of-mass pose for Bullet.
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
            // Checked again although preStep did so, because torques and contacts may have added
            // spin during the step.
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
                    // Subtracts the part of the spin that lies along the axis: with x frozen and
                    // the body upright, (3, 4, 0) becomes (0, 4, 0).
                    spin -= axis * spin.dot(axis);
                }
            }
            rb.setAngularVelocity(spin);
        }
        // A kinematic body without a move in this step is left out, so its transform stays under
        // the control of game code.
        if (!b->isKinematic() || b->worldRecord()->kinematicMoved) {
            const btTransform actor = t * frame.inverse();
            const Vector3 p = fromBt(actor.getOrigin());
            const Quaternion q = fromBt(actor.getRotation()).normalized();
            // A body at rest gives the same pose again; skipping the write spares its transform
            // and those below it a needless change.
            if (!(tf.position() == p) || !(tf.rotation() == q)) {
                tf.setPositionAndRotation(p, q);
            }
        }
    }
    // Record the poses just written, so the next step tells them from moves made by game code.
    for (Rigidbody* b : m_writeOrder) {
        if (!b->worldRecord()->body) {
            continue;
        }
        b->worldRecord()->syncedVersion = b->transform().worldVersion();
        for (Collider* c : b->worldRecord()->attached) {
            c->worldRecord()->syncedVersion = c->transform().worldVersion();
        }
        // Queries between steps test against where the bodies are now (Bullet's own boxes date from
        // before the step's motion). Static objects never need it.
        m_impl->world.updateSingleAabb(b->worldRecord()->body.get());
        placeBodyTriggers(*b);
    }
}

// ---- contacts ---------------------------------------------------------------------------------

bool PhysicsWorld::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) {
    // What the rule below needs from each side: the owning body if there is one, and whether the
    // object is a trigger, moves under forces and has something to collide with.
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
            // A body without parts never pairs through its own object; its triggers are separate
            // objects.
            s.solid = !body->worldRecord()->parts.empty();
        } else if (o->getUserIndex() == bt::kTagCollider) {
            const auto* c = static_cast<const Collider*>(o->getUserPointer());
            // Only a trigger carried by a body has both its own Bullet object and an owner; a
            // static collider counts as having none.
            s.body = c->worldRecord()->attach == ColliderAttach::Trigger ? c->worldRecord()->body : nullptr;
            s.trigger = c->isTrigger();
            s.dynamic = s.body != nullptr && !s.body->isKinematic();
            s.solid = true;
        }
        return s;
    };
    const Side x = describe(a);
    const Side y = describe(b);
    // A body's triggers usually lie over its own parts, so pairs within one body are refused
    // before anything else is weighed.
    if (!x.solid || !y.solid || (x.body != nullptr && x.body == y.body)) {
        return false;
    }
    if (!x.trigger && !y.trigger) {
        return x.dynamic || y.dynamic; // solid contacts need something that moves under forces
    }
    return x.body != nullptr || y.body != nullptr; // a trigger needs a body on one side
}

// Finds the collider behind a Bullet object. For a body, childIndex selects one of its parts; when
// it is out of range, such as −1, a body with a single part still has a clear answer, and one with
// several gives null.
Collider* PhysicsWorld::partOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == bt::kTagCollider) {
        return static_cast<Collider*>(object->getUserPointer());
    }
    if (object->getUserIndex() == bt::kTagBody) {
        const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->worldRecord()->parts.size()) {
            return body->worldRecord()->parts[static_cast<std::size_t>(childIndex)];
        }
        if (body->worldRecord()->parts.size() == 1) {
            return body->worldRecord()->parts.front();
        }
    }
    return nullptr;
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
    return partOf(object, childIndex);
}

// Returns 0 when the collider is not in this world. Otherwise it is the number from addCollider,
// which tells a collider that left and came back from one that stayed.
std::uint64_t PhysicsWorld::registrationOf(const Collider& collider) const {
    return collider.physicsWorld() == this ? collider.worldRecord()->generation : 0;
}

Rigidbody* PhysicsWorld::bodyOf(const Collider& collider) const {
    return collider.worldRecord() != nullptr ? collider.worldRecord()->body : nullptr;
}

// The value preStep noted after drag and impulses but before Bullet applied forces and contacts.
// Zero for a body in no world.
Vector3 PhysicsWorld::stepStartVelocity(const Rigidbody& body) const {
    return body.worldRecord() != nullptr ? body.worldRecord()->stepStartVelocity : Vector3{};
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
            // An axis along which the ray does not move gets a huge number in place of a division
            // by zero.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f ? 1u : 0u;
        }
        // The direction has unit length, so this is the ray's length, the limit up to which boxes
        // are tested.
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        m_test(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Objects are not met in order of distance, so a hit is no reason to end the walk.
        return true;
    }

  private:
    Test m_test;
};

} // namespace

// Runs a ray for the three public casts. Bullet's broadphase only picks the candidates; each
// collider then does the exact test in its own frame. Pending structure changes are applied first,
// but moved transforms are not looked for: that takes syncTransforms or a step.
void PhysicsWorld::castRay(const RayQuery& q, std::vector<RaycastHit>& hits) {
    syncStructure();
    const Vector3 dir = q.direction.normalized();
    // Such input leaves hits unchanged. An infinite maxDistance is accepted, since it is cut to
    // the longest ray just below.
    if (!q.origin.isFinite() || !dir.isFinite() || dir.sqrMagnitude() == 0.0f || std::isnan(q.maxDistance) ||
        !(q.maxDistance > 0.0f)) {
        return;
    }
    const float reach = std::min(q.maxDistance, kLongestRay);
    float best = reach;
    std::uint64_t bestId = 0;
    // Physics::raycastAll passes one list through several worlds, so only the entries from here on
    // belong to this cast and may be replaced or sorted.
    const std::size_t first = hits.size();

    const auto test = [&](const Collider* c) {
        if (!c->worldRecord()->hasShape() || (c->isTrigger() && !q.hitTriggers) ||
            (q.ignoreBody != nullptr && c->worldRecord()->body == q.ignoreBody) ||
            (q.layerMask & LayerMask::bit(c->gameObject().layer())) == 0) {
            return;
        }
        const btTransform t = c->shapeWorldTransform();
        // The ray goes into the shape's frame, the direction by rotation only. Rotating and
        // shifting keep lengths, so the distance found there holds in world space too.
        const Vector3 o = fromBt(t.invXform(toBt(q.origin)));
        const Vector3 d = fromBt(t.getBasis().transpose() * toBt(dir));
        float dist = 0.0f;
        Vector3 n;
        int triangle = -1;
        // When only the nearest hit counts, the range shrinks to the best distance so far, so
        // later colliders are tested over a shorter ray.
        if (!c->raycastInFrame(o, d, q.all ? reach : best, dist, n, triangle)) {
            return;
        }
        if (!q.all) {
            // Ties go to the older collider, so the answer never depends on the walk's order.
            if (hits.size() > first && (dist > best || (dist == best && c->instanceId() > bestId))) {
                return;
            }
            best = dist;
            bestId = c->instanceId();
            // Drops the former best, so the nearest-hit mode ends with at most one new entry.
            hits.resize(first);
        }
        RaycastHit h;
        h.distance = dist;
        h.point = q.origin + dir * dist;
        h.normal = fromBt(t.getBasis() * toBt(n)).normalized();
        h.collider = const_cast<Collider*>(c);
        h.rigidbody = c->worldRecord()->attach == ColliderAttach::Static ? nullptr : c->worldRecord()->body;
        h.transform = h.rigidbody != nullptr ? &h.rigidbody->transform() : &h.collider->transform();
        h.triangleIndex = triangle;
        hits.push_back(h);
    };

    // Planes are tested here and passed over in visit below, so none is reported twice. In nearest
    // mode a plane hit also shortens the range for the rest.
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
            // The walk meets a body as one object, so its parts are tested one by one and each can
            // give its own hit.
            for (const Collider* part :
                 static_cast<const Rigidbody*>(object->getUserPointer())->worldRecord()->parts) {
                test(part);
            }
        }
    };
    RayWalk<decltype(visit)> walk(from, to, visit);
    m_impl->broadphase.rayTest(from, to, walk);

    if (q.all) {
        // Hits arrive in the order of the walk. Sorting by distance, and by instance id when
        // distances are equal, gives the same list however the broadphase is arranged.
        std::stable_sort(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) {
                             return a.distance != b.distance
                                        ? a.distance < b.distance
                                        : a.collider->instanceId() < b.collider->instanceId();
                         });
    }
}

// Looks for the ground under a wheel on every layer, skipping triggers and the colliders of the
// given body, which the ray may start inside.
std::optional<RaycastHit> PhysicsWorld::castWheelRay(const Vector3& origin, const Vector3& direction,
                                                     float length, const Rigidbody& body) {
    std::vector<RaycastHit>& hits = m_impl->nearestHit;
    hits.clear();
    castRay({origin, direction, length, LayerMask::kAll, false, false, &body}, hits);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                bool hitTriggers) {
    // The shared list keeps its capacity from cast to cast. The hit is returned as a copy, so the
    // next cast may overwrite the list.
    std::vector<RaycastHit>& hits = m_impl->nearestHit;
    hits.clear();
    castRay({origin, direction, maxDistance, layerMask, hitTriggers, false, nullptr}, hits);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

// Appends to out without clearing it, so hits gathered from other worlds stay in front.
void PhysicsWorld::raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                              std::uint32_t layerMask, bool hitTriggers, std::vector<RaycastHit>& out) {
    castRay({origin, direction, maxDistance, layerMask, hitTriggers, true, nullptr}, out);
}

} // namespace engine
