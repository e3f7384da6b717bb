/*
 * Implements what the colliders share: membership of a physics world, lazy shape building, and
 * queries in world space. Changes of enabled, active or trigger state lead to updateRegistration,
 * which adds the collider to its scene's world or removes it; the world answers through
 * joinedWorld and leftWorld, so m_world and m_record are set and cleared together. Setting changes
 * only mark the shape dirty, and ensureShape rebuilds it when asked. Queries first let the world
 * bring its structure up to date, then move the input into the collider's frame, call the derived
 * shape's method and move the result back.
 */
#include "platform/physics/collider.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider_record.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <cmath>
#include <limits>
#include <string>

namespace engine {

using bt::fromBt;
using bt::toBt;

Collider::Collider() = default;

Collider::~Collider() {
    if (m_world != nullptr) {
        m_world->removeCollider(*this);
    }
}

// The collider leaves the world before the shape is freed, so that the world does not keep using a
// deleted shape. The dirty flag makes a later ensureShape build afresh.
void Collider::leaveWorld() {
    if (m_world != nullptr) {
        m_world->removeCollider(*this);
    }
    m_shape.reset();
    m_shapeDirty = true;
}

void Collider::joinedWorld(PhysicsWorld& world, ColliderRecord& record) {
    m_world = &world;
    m_record = &record;
}

void Collider::leftWorld() {
    m_world = nullptr;
    m_record = nullptr;
}

bool Collider::hasShape() const {
    return m_record != nullptr && m_record->hasShape();
}

// The collider owns the result, and a rebuild deletes the previous shape, so pointers from earlier
// calls do not survive a change of setting or scale.
btCollisionShape* Collider::ensureShape() {
    const Vector3 scale = transform().lossyScale();
    if (m_shape && !m_shapeDirty && scale == m_builtScale) {
        return m_shape.get();
    }
    m_shape.reset();
    m_shape = buildShape(scale);
    m_builtScale = scale;
    m_shapeDirty = false;
    return m_shape.get();
}

void Collider::setEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    updateRegistration();
}

void Collider::setIsTrigger(bool isTrigger) {
    if (m_isTrigger == isTrigger) {
        return;
    }
    m_isTrigger = isTrigger;
    // A collider changing kind starts over: its contacts end silently, new ones begin with an enter.
    if (m_world != nullptr) {
        // The new kind is already stored, so joining again picks it up. updateRegistration adds
        // only when m_world is null, so this relies on removeCollider having led to leftWorld.
        m_world->removeCollider(*this);
        updateRegistration();
    }
}

void Collider::onActiveChanged(bool active) {
    m_active = active;
    updateRegistration();
}

// Compares the wanted state with the actual one and acts only on a difference, so repeated calls
// are harmless. Without a scene the collider stays out until a later call.
void Collider::updateRegistration() {
    const bool wants = m_enabled && m_active && !isDestroying();
    if (wants && m_world == nullptr) {
        if (Scene* scene = gameObject().scene()) {
            PhysicsWorld::of(*scene).addCollider(*this);
        }
    } else if (!wants && m_world != nullptr) {
        m_world->removeCollider(*this);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // Inside a world the record's body is preferred, once pending structure changes are applied;
    // resolveBody covers a record with no body set.
    if (m_world != nullptr) {
        m_world->syncStructure();
        if (m_record != nullptr && m_record->body != nullptr) {
            return m_record->body;
        }
        return m_world->resolveBody(*this);
    }
    // Outside a world, walks from the collider's own object up through its parents, passing over
    // bodies that are being destroyed.
    for (const GameObject* g = &gameObject(); g != nullptr; g = g->parentObject()) {
        if (Rigidbody* rb = g->getComponent<Rigidbody>(); rb != nullptr && !rb->isDestroying()) {
            return rb;
        }
    }
    return nullptr;
}

// The scale affects where the centre lands but is not part of the pose, because buildShape has
// already put it into the shape.
void Collider::framePose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    position = t.transformPoint(localCenter());
    rotation = t.rotation();
}

// Tries the placement as part of a body first, then the collider's own Bullet object, and falls
// back to the object's transform when neither exists.
btTransform Collider::shapeWorldTransform() const {
    if (btTransform part; m_world != nullptr && m_world->partWorldTransform(*this, part)) {
        return part;
    }
    if (m_record != nullptr && m_record->object) {
        return m_record->object->getWorldTransform();
    }
    Vector3 p;
    Quaternion q;
    framePose(p, q);
    return toBt(p, q);
}

Bounds Collider::bounds() const {
    if (m_world != nullptr) {
        m_world->syncStructure();
    }
    if (!hasShape()) {
        return Bounds::fromCenterExtents(transform().position(), {});
    }
    const btTransform t = shapeWorldTransform();
    const Vector3 h = shapeHalfExtents();
    // Infinite extents would meet zeros in the rotation matrix, and infinity times zero is NaN, so
    // they skip the matrix product.
    if (!h.isFinite()) {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        return Bounds::fromCenterExtents(fromBt(t.getOrigin()), {kInf, kInf, kInf});
    }
    // Extents of a turned box: |R|·h.
    const btMatrix3x3 r = t.getBasis().absolute();
    return Bounds::fromCenterExtents(fromBt(t.getOrigin()), fromBt(r * toBt(h)));
}

Vector3 Collider::closestPoint(const Vector3& worldPoint) const {
    if (m_world != nullptr) {
        m_world->syncStructure();
    }
    const btTransform t = shapeWorldTransform();
    const Vector3 local = fromBt(t.invXform(toBt(worldPoint)));
    return fromBt(t * toBt(closestPointShape(local)));
}

std::optional<RaycastHit> Collider::raycast(const Vector3& origin, const Vector3& direction,
                                            float maxDistance) const {
    if (m_world != nullptr) {
        m_world->syncStructure();
    }
    const Vector3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance is rejected as well.
    if (!hasShape() || !origin.isFinite() || dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) {
        return std::nullopt;
    }
    const btTransform t = shapeWorldTransform();
    const Vector3 o = fromBt(t.invXform(toBt(origin)));
    // A direction is only rotated, never translated, and the transpose of a rotation is its
    // inverse. Lengths are preserved, so the distance found in the frame also holds in world
    // space.
    const Vector3 d = fromBt(t.getBasis().transpose() * toBt(dir));
    float dist = 0.0f;
    Vector3 n;
    int triangle = -1;
    if (!raycastShape(o, d, maxDistance, dist, n, triangle)) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.distance = dist;
    hit.point = origin + dir * dist;
    hit.normal = fromBt(t.getBasis() * toBt(n)).normalized();
    hit.collider = const_cast<Collider*>(this);
    Rigidbody* body = m_record != nullptr ? m_record->body : nullptr;
    hit.rigidbody = body;
    // For a collider with a body, the hit reports the body's transform rather than the collider's
    // own.
    hit.transform = body != nullptr ? &body->transform() : &transform();
    hit.triangleIndex = triangle;
    return hit;
}

bool Collider::raycastShape(const Vector3& /*origin*/, const Vector3& /*direction*/, float /*maxDistance*/,
                            float& /*t*/, Vector3& /*normal*/, int& /*triangle*/) const {
    return false;
}

// Fallback that clamps to the shape's box; an infinite extent leaves that axis unclamped.
Vector3 Collider::closestPointShape(const Vector3& p) const {
    const Vector3 h = shapeHalfExtents();
    return {Mathf::clamp(p.x, -h.x, h.x), Mathf::clamp(p.y, -h.y, h.y), Mathf::clamp(p.z, -h.z, h.z)};
}

void Collider::shapeChanged() {
    m_shapeDirty = true;
    if (m_world != nullptr) {
        m_world->colliderChanged(*this);
    }
}

// Flags are never cleared, and settings share them: after a warning about a non-finite center, a
// non-finite size on the same collider is ignored without a message.
void Collider::warnOnce(std::uint32_t flag, std::string_view text) {
    if ((m_warned & flag) != 0) {
        return;
    }
    m_warned |= flag;
    Log::warning(std::string(typeName()) + " '" + name() + "': " + std::string(text));
}

void Collider::setShapeSetting(float& setting, float value, std::string_view settingName) {
    if (!std::isfinite(value)) {
        warnOnce(kWarnNotFinite, std::string(settingName) + " is not a finite number; ignored");
        return;
    }
    if (value != setting) {
        setting = value;
        shapeChanged();
    }
}

void Collider::setShapeSetting(Vector3& setting, const Vector3& value, std::string_view settingName) {
    if (!value.isFinite()) {
        warnOnce(kWarnNotFinite, std::string(settingName) + " is not a finite number; ignored");
        return;
    }
    // Equal values leave the shape alone, which lets fields() pass every setting back without
    // causing rebuilds.
    if (!(value == setting)) {
        setting = value;
        shapeChanged();
    }
}

void Collider::fields(FieldVisitor& visitor) {
    bool enabled = m_enabled;
    bool trigger = m_isTrigger;
    visitor.field("enabled", enabled);
    visitor.field("isTrigger", trigger);
    setEnabled(enabled);
    setIsTrigger(trigger);
}

} // namespace engine
