/*
 * Holds a rigid body's settings and mirrors them onto the Bullet body that the physics world
 * builds for it. Between joinedWorld and leftWorld the component points at a BodyRecord with the
 * Bullet body, its collider parts, the summed forces and a dirty flag. Setters that need a rebuild
 * report through bodyChanged, and getters that depend on built state call ensureBuilt first.
 * Forces are only summed into the record here. Bullet's frame sits at the centre of mass along the
 * principal axes, so poses are converted to and from the object's frame.
 */
#include "platform/physics/rigidbody.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/body_record.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace engine {

using bt::fromBt;
using bt::toBt;

namespace {
// One bit per kind of complaint, gathered in m_warned. Setters sharing a bit share the single
// warning: after a bad velocity, a bad angular velocity is ignored without a message.
constexpr std::uint32_t kWarnForce = 1u << 0;
constexpr std::uint32_t kWarnVelocity = 1u << 1;
constexpr std::uint32_t kWarnMass = 1u << 2;
constexpr std::uint32_t kWarnInertia = 1u << 3;
constexpr std::uint32_t kWarnCenter = 1u << 4;
constexpr std::uint32_t kWarnPose = 1u << 5;
constexpr std::uint32_t kWarnDamping = 1u << 6;
constexpr std::uint32_t kWarnContinuous = 1u << 7;
} // namespace

Rigidbody::Rigidbody() = default;

// The world holds a plain pointer to this body, which would dangle if it were not removed here.
Rigidbody::~Rigidbody() {
    if (m_world != nullptr) {
        m_world->removeBody(*this);
    }
}

void Rigidbody::onActiveChanged(bool active) {
    m_active = active;
    updateRegistration();
}

// World and record are set together and cleared together, so a non-null m_world means m_record can
// be used. Neither is owned.
void Rigidbody::joinedWorld(PhysicsWorld& world, BodyRecord& record) {
    m_world = &world;
    m_record = &record;
}

void Rigidbody::leftWorld() {
    m_world = nullptr;
    m_record = nullptr;
}

// Fills only the stored copies, which velocity() and angularVelocity() fall back on while there is
// no Bullet body.
void Rigidbody::keepVelocities(const Vector3& velocity, const Vector3& angularVelocity) {
    m_velocity = velocity;
    m_angularVelocity = angularVelocity;
}

// Writes the fields directly instead of through the setters, which would switch off automatic
// computation and mark the body changed again.
void Rigidbody::storeMassProperties(const MassProperties& properties) {
    m_centerOfMass = properties.centerOfMass;
    m_inertia = properties.inertia;
    m_inertiaRotation = properties.inertiaRotation;
}

// Hands out the queued target once and clears it; several moves queued before that leave only the
// last. A half that was not set is filled from the current pose, so after a lone movePosition the
// rotation stays as it is. On false the outputs are untouched.
bool Rigidbody::takeKinematicMove(Vector3& position, Quaternion& rotation) {
    if (!m_hasMovePosition && !m_hasMoveRotation) {
        return false;
    }
    position = m_hasMovePosition ? m_movePosition : this->position();
    rotation = m_hasMoveRotation ? m_moveRotation : this->rotation();
    m_hasMovePosition = m_hasMoveRotation = false;
    return true;
}

// Compares what is wanted with the present membership, so repeated calls do no harm. With no scene
// nothing is joined, and a later call can still do it.
void Rigidbody::updateRegistration() {
    const bool wants = m_active && !isDestroying();
    if (wants && m_world == nullptr) {
        if (Scene* scene = gameObject().scene()) {
            PhysicsWorld::of(*scene).addBody(*this);
        }
    } else if (!wants && m_world != nullptr) {
        m_world->removeBody(*this);
    }
}

// Null outside a world and also inside one until the body is built, so callers have to test it.
btRigidBody* Rigidbody::bulletBody() const {
    return m_record != nullptr ? m_record->body.get() : nullptr;
}

bool Rigidbody::needsBuild() const {
    return m_record == nullptr || m_record->dirty;
}

// Const because plain getters need it. The sync covers whatever is waiting in the world, not just
// this body.
void Rigidbody::ensureBuilt() const {
    if (m_world != nullptr && needsBuild()) {
        m_world->syncStructure();
    }
}

void Rigidbody::warnOnce(std::uint32_t flag, std::string_view text) {
    if ((m_warned & flag) != 0) {
        return;
    }
    m_warned |= flag;
    Log::warning("Rigidbody '" + name() + "': " + std::string(text));
}

bool Rigidbody::warnIfNotFinite(const Vector3& v, std::uint32_t flag, const char* what) {
    if (v.isFinite()) {
        return false;
    }
    warnOnce(flag, std::string(what) + " is not a finite number; ignored");
    return true;
}

// A quaternion close to zero is finite but cannot be normalised, so a squared length of 1e-12 or
// less, a length of about one millionth, is refused too.
bool Rigidbody::warnIfNotFinite(const Quaternion& q, std::uint32_t flag, const char* what) {
    if (q.isFinite() && (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) > 1e-12f) {
        return false;
    }
    warnOnce(flag, std::string(what) + " is not a finite rotation; ignored");
    return true;
}

void Rigidbody::setMass(float mass) {
    // The finite test is needed beside the comparison, because NaN <= 0 is false and would pass.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        warnOnce(kWarnMass, "mass must be a finite number above zero; ignored");
        return;
    }
    if (mass == m_mass) {
        return;
    }
    m_mass = mass;
    if (m_world != nullptr) {
        m_world->bodyChanged(*this);
    }
}

void Rigidbody::setUseGravity(bool useGravity) {
    m_useGravity = useGravity;
}

void Rigidbody::setIsKinematic(bool isKinematic) {
    if (isKinematic == m_isKinematic) {
        return;
    }
    m_isKinematic = isKinematic;
    // A body let go starts at rest; what was pushed on it while kinematic is dropped.
    if (m_record != nullptr) {
        m_record->force = m_record->torque = m_record->impulse = m_record->angularImpulse = {};
    }
    // Otherwise a target queued before the switch could still be taken when the body becomes
    // kinematic again.
    m_hasMovePosition = m_hasMoveRotation = false;
    if (bulletBody()) {
        bulletBody()->setLinearVelocity(btVector3(0, 0, 0));
        bulletBody()->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Both the Bullet body's velocities and these copies are cleared, since the getters read the
    // first while it exists and the second otherwise.
    m_velocity = m_angularVelocity = {};
    if (m_world != nullptr) {
        m_world->bodyChanged(*this);
    }
}

// The Bullet body has the live value; m_velocity can lag behind it while one exists.
Vector3 Rigidbody::velocity() const {
    return bulletBody() ? fromBt(bulletBody()->getLinearVelocity()) : m_velocity;
}

void Rigidbody::setVelocity(const Vector3& velocity) {
    if (warnIfNotFinite(velocity, kWarnVelocity, "velocity")) {
        return;
    }
    if (m_isKinematic) {
        return; // a kinematic body's velocity comes from its motion
    }
    // Stored even when there is no Bullet body yet, so that velocity() already returns it.
    m_velocity = velocity;
    if (bulletBody()) {
        bulletBody()->setLinearVelocity(toBt(velocity));
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return bulletBody() ? fromBt(bulletBody()->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::setAngularVelocity(const Vector3& angularVelocity) {
    if (warnIfNotFinite(angularVelocity, kWarnVelocity, "angular velocity")) {
        return;
    }
    if (m_isKinematic) {
        return;
    }
    Vector3 w = angularVelocity;
    const float speed = w.magnitude();
    // Scales the whole vector, which keeps the axis of the spin: with a limit of 7, (0, 14, 0)
    // becomes (0, 7, 0). The limit is never negative, so speed is above zero where it divides.
    if (speed > m_maxAngularVelocity) {
        w = w * (m_maxAngularVelocity / speed);
    }
    m_angularVelocity = w;
    if (bulletBody()) {
        bulletBody()->setAngularVelocity(toBt(w));
    }
}

void Rigidbody::setDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        warnOnce(kWarnDamping, "drag must be a finite number of at least zero; ignored");
        return;
    }
    m_drag = drag;
}

void Rigidbody::setAngularDrag(float angularDrag) {
    if (!std::isfinite(angularDrag) || angularDrag < 0.0f) {
        warnOnce(kWarnDamping, "angular drag must be a finite number of at least zero; ignored");
        return;
    }
    m_angularDrag = angularDrag;
}

// Changes only the limit; this call does not slow a body that is already spinning faster.
void Rigidbody::setMaxAngularVelocity(float radiansPerSecond) {
    if (!std::isfinite(radiansPerSecond) || radiansPerSecond < 0.0f) {
        warnOnce(kWarnDamping, "maximum angular velocity must be a finite number of at least zero; ignored");
        return;
    }
    m_maxAngularVelocity = radiansPerSecond;
}

// A computed centre depends on the body's parts, so pending changes are brought in before it is
// read.
Vector3 Rigidbody::centerOfMass() const {
    ensureBuilt();
    return m_centerOfMass;
}

void Rigidbody::setCenterOfMass(const Vector3& localPoint) {
    if (warnIfNotFinite(localPoint, kWarnCenter, "centre of mass")) {
        return;
    }
    // Cleared before the early return, so that setting a value equal to the computed one still
    // fixes it.
    m_autoCenterOfMass = false;
    // While a build is pending m_centerOfMass may be out of date, so equality alone is not enough
    // to skip the work.
    if (localPoint == m_centerOfMass && !needsBuild()) {
        return;
    }
    m_centerOfMass = localPoint;
    if (m_world != nullptr) {
        // Now, so the body turns about its new centre from here on and queries agree with it.
        m_world->bodyChanged(*this);
        m_world->syncStructure();
    }
}

void Rigidbody::resetCenterOfMass() {
    m_autoCenterOfMass = true;
    if (m_world != nullptr) {
        m_world->bodyChanged(*this);
        m_world->syncStructure();
    }
}

Vector3 Rigidbody::worldCenterOfMass() const {
    ensureBuilt();
    if (bulletBody()) {
        return fromBt(bulletBody()->getCenterOfMassPosition());
    }
    // The local centre is rotated but not scaled: it is measured in world lengths along the
    // object's axes.
    return transform().position() + transform().rotation() * m_centerOfMass;
}

Vector3 Rigidbody::inertiaTensor() const {
    ensureBuilt();
    return m_inertia;
}

void Rigidbody::setInertiaTensor(const Vector3& principalMoments) {
    const Vector3& i = principalMoments;
    if (!i.isFinite() || i.x <= 0.0f || i.y <= 0.0f || i.z <= 0.0f) {
        warnOnce(kWarnInertia, "inertia tensor must be finite and above zero on every axis; ignored");
        return;
    }
    m_autoInertia = false;
    if (i == m_inertia) {
        return;
    }
    m_inertia = i;
    // A kinematic body is kept out of this branch, because giving Bullet a non-zero mass would
    // give it an inverse mass and let forces act on it.
    if (bulletBody() && !needsBuild() && !m_isKinematic) {
        // The flight model reshapes the tensor every step: change it in place, no rebuild.
        bulletBody()->setMassProps(m_mass, toBt(i));
        // setMassProps changes only the local inverse inertia; the world-space one that Bullet
        // solves with is refreshed here from the current orientation.
        bulletBody()->updateInertiaTensor();
    } else if (m_world != nullptr) {
        m_world->bodyChanged(*this);
    }
}

Quaternion Rigidbody::inertiaTensorRotation() const {
    ensureBuilt();
    return m_inertiaRotation;
}

void Rigidbody::setInertiaTensorRotation(const Quaternion& rotation) {
    if (warnIfNotFinite(rotation, kWarnInertia, "inertia tensor rotation")) {
        return;
    }
    m_autoInertia = false;
    // Normalised before the comparison, so a scaled quaternion for the same rotation does not
    // cause a rebuild.
    const Quaternion q = rotation.normalized();
    if (q == m_inertiaRotation && !needsBuild()) {
        return;
    }
    // This rotation is part of the Bullet body's own frame, so the body is rebuilt rather than
    // adjusted in place.
    m_inertiaRotation = q;
    if (m_world != nullptr) {
        m_world->bodyChanged(*this);
        m_world->syncStructure();
    }
}

// Moments and their rotation share one automatic flag, so both go back to being computed.
void Rigidbody::resetInertiaTensor() {
    m_autoInertia = true;
    if (m_world != nullptr) {
        m_world->bodyChanged(*this);
        m_world->syncStructure();
    }
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    m_constraints = constraints;
    applyFactors();
}

void Rigidbody::setFreezeRotation(bool freeze) {
    setConstraints(freeze ? (m_constraints | RigidbodyConstraints::FreezeRotation)
                          : (m_constraints & ~RigidbodyConstraints::FreezeRotation));
}

// Does nothing before the body is built. With rotation partly frozen the result depends on the
// orientation at the time of the call, so it goes stale as the body turns.
void Rigidbody::applyFactors() {
    if (!bulletBody()) {
        return;
    }
    const auto freezes = [this](RigidbodyConstraints c) { return hasAll(m_constraints, c); };
    bulletBody()->setLinearFactor(btVector3(freezes(RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                            freezes(RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                            freezes(RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    const Vector3 free{freezes(RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                       freezes(RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                       freezes(RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
    if (free == Vector3::one()) {
        bulletBody()->setAngularFactor(btVector3(1, 1, 1));
        return;
    }
    // Bullet's angular factor works on world axes; the freezes name the body's own. Weigh each world
    // axis by how much of it lies along the free body axes (exact while they stay aligned); the step
    // also removes what turning is left about the frozen axes.
    const btMatrix3x3 r(toBt(transformlessRotation()));
    // With only the body's Y rotation frozen and the body turned 90 degrees about Z, its Y axis
    // lies along world X and the factor is (0, 1, 1). At 45 degrees it is (0.5, 0.5, 1). The
    // squares in a row of a rotation matrix add up to 1, so each factor stays between 0 and 1.
    btVector3 factor(0, 0, 0);
    for (int world = 0; world < 3; ++world) {
        float f = 0.0f;
        for (int local = 0; local < 3; ++local) {
            const float c = r[world][local];
            f += free[local] * c * c;
        }
        factor[world] = f;
    }
    bulletBody()->setAngularFactor(factor);
}

// Bullet's rotation is the object's followed on the right by m_inertiaRotation, so multiplying by
// the inverse on the right leaves the object's. Unlike rotation() this never calls ensureBuilt, so
// it cannot start a build.
Quaternion Rigidbody::transformlessRotation() const {
    return bulletBody()
               ? fromBt(bulletBody()->getWorldTransform().getRotation() * toBt(m_inertiaRotation).inverse())
               : transform().rotation();
}

Quaternion Rigidbody::principalRotationWorld() const {
    return (rotation() * m_inertiaRotation).normalized();
}

// Multiplies by the world inertia tensor, or its inverse, without forming a matrix: v is turned
// into the principal axes, scaled per axis and turned back. With moments (1, 2, 4) and no
// rotation, (0, 3, 0) becomes (0, 6, 0), and the inverse returns (0, 3, 0). The inverse divides,
// so it needs non-zero moments.
Vector3 Rigidbody::applyInertia(const Vector3& v, bool inverse) const {
    const Quaternion r = principalRotationWorld();
    const Vector3 local = r.inverse() * v;
    const Vector3& i = m_inertia;
    const Vector3 scaled = inverse ? Vector3{local.x / i.x, local.y / i.y, local.z / i.z}
                                   : Vector3{local.x * i.x, local.y * i.y, local.z * i.z};
    return r * scaled;
}

void Rigidbody::accumulate(const Vector3& linear, const Vector3& angular, ForceMode mode) {
    // Forces are only added in a world (the callers check), so the record is there.
    BodyRecord& r = *m_record;
    // The four modes come down to two kinds of sum, forces that act over time and impulses that
    // act at once, with mass and inertia already multiplied in. At mass 2 a VelocityChange of (0,
    // 3, 0) adds an impulse of (0, 6, 0).
    switch (mode) {
    case ForceMode::Force:
        r.force += linear;
        r.torque += angular;
        break;
    case ForceMode::Acceleration:
        r.force += linear * m_mass;
        r.torque += applyInertia(angular, false);
        break;
    case ForceMode::Impulse:
        r.impulse += linear;
        r.angularImpulse += angular;
        break;
    case ForceMode::VelocityChange:
        r.impulse += linear * m_mass;
        r.angularImpulse += applyInertia(angular, false);
        break;
    }
}

void Rigidbody::addForce(const Vector3& force, ForceMode mode) {
    // The value is checked first, so a bad number is reported even when the body would ignore the
    // force anyway.
    if (warnIfNotFinite(force, kWarnForce, "force") || m_world == nullptr || m_isKinematic) {
        return;
    }
    accumulate(force, {}, mode);
}

void Rigidbody::addRelativeForce(const Vector3& force, ForceMode mode) {
    if (warnIfNotFinite(force, kWarnForce, "force") || m_world == nullptr || m_isKinematic) {
        return;
    }
    accumulate(rotation() * force, {}, mode);
}

void Rigidbody::addTorque(const Vector3& torque, ForceMode mode) {
    if (warnIfNotFinite(torque, kWarnForce, "torque") || m_world == nullptr || m_isKinematic) {
        return;
    }
    accumulate({}, torque, mode);
}

void Rigidbody::addRelativeTorque(const Vector3& torque, ForceMode mode) {
    if (warnIfNotFinite(torque, kWarnForce, "torque") || m_world == nullptr || m_isKinematic) {
        return;
    }
    accumulate({}, rotation() * torque, mode);
}

void Rigidbody::addForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode) {
    if (warnIfNotFinite(force, kWarnForce, "force") ||
        warnIfNotFinite(worldPosition, kWarnForce, "force position") || m_world == nullptr || m_isKinematic) {
        return;
    }
    // A force given as acceleration or velocity change at a point is a force or impulse of mass × it;
    // its torque follows from that.
    Vector3 f = force;
    // The mode changes along with the value; left as it was, accumulate would multiply by mass
    // again and scale the torque by the inertia.
    ForceMode asMode = mode;
    if (mode == ForceMode::Acceleration) {
        f = force * m_mass;
        asMode = ForceMode::Force;
    } else if (mode == ForceMode::VelocityChange) {
        f = force * m_mass;
        asMode = ForceMode::Impulse;
    }
    // The lever arm runs from the centre of mass: a force (0, 10, 0) applied 1 along x from it
    // gives a torque of (0, 0, 10).
    const Vector3 r = worldPosition - worldCenterOfMass();
    accumulate(f, Vector3::cross(r, f), asMode);
}

void Rigidbody::addExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(explosionForce) || !std::isfinite(explosionRadius) ||
        !std::isfinite(upwardsModifier) ||
        warnIfNotFinite(explosionPosition, kWarnForce, "explosion position")) {
        warnOnce(kWarnForce, "explosion settings are not finite numbers; ignored");
        return;
    }
    if (m_world == nullptr || m_isKinematic) {
        return;
    }
    // Brings the list of parts up to date before the loop below reads it.
    ensureBuilt();
    // The blast reaches the body at its closest point.
    Vector3 at = worldCenterOfMass();
    // The nearest point over the parts wins; a body without parts keeps its centre of mass as the
    // point hit.
    float best = std::numeric_limits<float>::infinity();
    for (const Collider* c : m_record->parts) {
        const Vector3 p = c->closestPoint(explosionPosition);
        const float d = (p - explosionPosition).sqrMagnitude();
        if (d < best) {
            best = d;
            at = p;
        }
    }
    const float distance = Vector3::distance(at, explosionPosition);
    // A radius of zero or less means no limit and no falloff. With radius 10, a point 4 away
    // receives 0.6 of the force.
    if (explosionRadius > 0.0f && distance > explosionRadius) {
        return;
    }
    const float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    // Lowering the source by the modifier tilts the push upwards. The distance and falloff above
    // still use the real explosion position.
    const Vector3 source = explosionPosition - Vector3::up() * upwardsModifier;
    Vector3 dir = at - source;
    // The point can coincide with the source, which leaves no direction to normalise. The push
    // then goes towards the centre of mass, or straight up if that coincides as well.
    if (dir.sqrMagnitude() < 1e-12f) {
        dir = worldCenterOfMass() - source;
    }
    if (dir.sqrMagnitude() < 1e-12f) {
        dir = Vector3::up();
    }
    addForceAtPosition(dir.normalized() * (explosionForce * falloff), at, mode);
}

Vector3 Rigidbody::getPointVelocity(const Vector3& worldPoint) const {
    return velocity() + Vector3::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// Only the point is local; the velocity returned is still along world axes.
Vector3 Rigidbody::getRelativePointVelocity(const Vector3& localPoint) const {
    return getPointVelocity(transform().transformPoint(localPoint));
}

Vector3 Rigidbody::position() const {
    ensureBuilt();
    if (!bulletBody()) {
        return transform().position();
    }
    // Takes the centre of mass frame back out of Bullet's pose. With the centre at (0, 1, 0), no
    // rotation and the Bullet body at y = 5, the object is at y = 4.
    const btTransform actor = bulletBody()->getWorldTransform() * centerOfMassFrame().inverse();
    return fromBt(actor.getOrigin());
}

Quaternion Rigidbody::rotation() const {
    ensureBuilt();
    if (!bulletBody()) {
        return transform().rotation();
    }
    return transformlessRotation().normalized();
}

// The pose of Bullet's body frame as seen from the object's frame: object pose times this gives
// the Bullet pose, and its inverse goes back.
btTransform Rigidbody::centerOfMassFrame() const {
    return toBt(m_centerOfMass, m_inertiaRotation);
}

void Rigidbody::setPosition(const Vector3& position) {
    if (warnIfNotFinite(position, kWarnPose, "position")) {
        return;
    }
    // Besides reading the simulated rotation this builds a waiting body, so the test below finds
    // it.
    const Quaternion r = rotation();
    transform().setPosition(position);
    if (m_world != nullptr && bulletBody()) {
        m_world->teleportBody(*this, position, r);
        // Read after the transform was changed, so the record holds the version this move produced
        // and the move counts as already taken in.
        m_record->syncedVersion = transform().worldVersion();
    }
}

void Rigidbody::setRotation(const Quaternion& rotation) {
    if (warnIfNotFinite(rotation, kWarnPose, "rotation")) {
        return;
    }
    const Vector3 p = position();
    transform().setRotation(rotation);
    if (m_world != nullptr && bulletBody()) {
        // The check above accepts rotations of any length but near zero, while the teleport is
        // given a unit one.
        m_world->teleportBody(*this, p, rotation.normalized());
        m_record->syncedVersion = transform().worldVersion();
    }
}

void Rigidbody::movePosition(const Vector3& position) {
    if (warnIfNotFinite(position, kWarnPose, "position")) {
        return;
    }
    // A dynamic body jumps at once; a kinematic one only notes the target, which takeKinematicMove
    // hands over later.
    if (!m_isKinematic) {
        setPosition(position);
        return;
    }
    m_movePosition = position;
    m_hasMovePosition = true;
}

void Rigidbody::moveRotation(const Quaternion& rotation) {
    if (warnIfNotFinite(rotation, kWarnPose, "rotation")) {
        return;
    }
    if (!m_isKinematic) {
        setRotation(rotation);
        return;
    }
    m_moveRotation = rotation.normalized();
    m_hasMoveRotation = true;
}

float Rigidbody::continuousMotionThreshold() const {
    ensureBuilt();
    // A negative stored value means automatic. For a smallest extent of 0.2 the threshold is then
    // 0.1, and the swept radius below 0.08.
    return m_motionThreshold >= 0.0f ? m_motionThreshold : 0.5f * m_smallestExtent;
}

float Rigidbody::continuousSweptRadius() const {
    ensureBuilt();
    return m_sweptRadius >= 0.0f ? m_sweptRadius : 0.4f * m_smallestExtent;
}

void Rigidbody::setContinuousMotionThreshold(float metres) {
    if (!std::isfinite(metres) || metres < 0.0f) {
        warnOnce(kWarnContinuous, "continuous collision settings must be finite and not negative; ignored");
        return;
    }
    m_motionThreshold = metres;
}

void Rigidbody::setContinuousSweptRadius(float metres) {
    if (!std::isfinite(metres) || metres < 0.0f) {
        warnOnce(kWarnContinuous, "continuous collision settings must be finite and not negative; ignored");
        return;
    }
    m_sweptRadius = metres;
}

void Rigidbody::resetContinuousCollision() {
    // The setters refuse negative values, so -1 cannot be confused with a chosen setting.
    m_motionThreshold = m_sweptRadius = -1.0f;
}

// The visitor works on copies, which then go through the setters, so values it writes meet the
// same checks as those from game code. A visitor that only reads leaves the copies equal to the
// members and changes nothing.
void Rigidbody::fields(FieldVisitor& visitor) {
    float mass = m_mass;
    float drag = m_drag;
    float angularDrag = m_angularDrag;
    bool useGravity = m_useGravity;
    bool isKinematic = m_isKinematic;
    int constraints = static_cast<int>(m_constraints);
    float maxAngularVelocity = m_maxAngularVelocity;
    visitor.field("mass", mass);
    visitor.field("drag", drag);
    visitor.field("angularDrag", angularDrag);
    visitor.field("useGravity", useGravity);
    visitor.field("isKinematic", isKinematic);
    visitor.field("constraints", constraints);
    visitor.field("maxAngularVelocity", maxAngularVelocity);
    setMass(mass);
    setDrag(drag);
    setAngularDrag(angularDrag);
    setUseGravity(useGravity);
    setIsKinematic(isKinematic);
    // Bits outside FreezeAll are masked off, so an arbitrary stored integer cannot produce an
    // unknown constraint.
    if (constraints != static_cast<int>(m_constraints)) {
        setConstraints(static_cast<RigidbodyConstraints>(
            static_cast<unsigned>(constraints) & static_cast<unsigned>(RigidbodyConstraints::FreezeAll)));
    }
    setMaxAngularVelocity(maxAngularVelocity);
}

} // namespace engine
