/*
 * Keeps a tree of poses in which the local values are the truth and the world values are lazy
 * caches. A setter converts its input to local space, stores it and marks the whole subtree stale;
 * a getter then recomputes on demand, pulling fresh values from the parent first. Reparenting also
 * moves the object between scenes and refreshes its state, so it depends on a strict order of
 * steps.
 */
#include "platform/transform.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/scene.hpp"

#include <algorithm>

namespace engine {

namespace {

/// A world position in the space of parent (none: the world).
Vector3 localPoint(const Transform* parent, const Vector3& p) {
    return parent == nullptr ? p : parent->worldToLocalMatrix().multiplyPoint(p);
}

/// A world rotation, normalized, in the space of parent (none: the world).
Quaternion localTurn(const Transform* parent, const Quaternion& r) {
    const Quaternion n = r.normalized();
    return parent == nullptr ? n : (parent->rotation().inverse() * n).normalized();
}

} // namespace

Transform::~Transform() = default;

// Recurses even when this node is already stale, because worldVersion() must grow on each change
// and not only on the first one after a read.
void Transform::markDirty() {
    ++m_worldVersion;
    m_dirty = true;
    m_inverseDirty = true;
    m_axesDirty = true;
    for (Transform* c : m_children) {
        c->markDirty();
    }
}

// Asking the parent for its matrix refreshes that parent first, so a read deep in the tree brings
// its stale ancestors up to date from the root downwards.
void Transform::refreshWorld() const {
    if (!m_dirty) {
        return;
    }
    if (m_parent == nullptr) {
        m_worldPosition = m_localPosition;
        m_worldRotation = m_localRotation;
        m_localToWorld = Matrix4x4::trs(m_localPosition, m_localRotation, m_localScale);
    } else {
        const Matrix4x4& pm = m_parent->localToWorldMatrix();
        // With an unrotated root parent at (10,0,0) and scale 2, a local (1,0,0) lands at
        // (12,0,0).
        m_worldPosition = pm.multiplyPoint(m_localPosition);
        // Rotation is composed from quaternions, not read out of the matrix, so scale cannot
        // distort it; normalizing stops drift down a long chain.
        m_worldRotation = (m_parent->rotation() * m_localRotation).normalized();
        m_localToWorld = pm * Matrix4x4::trs(m_localPosition, m_localRotation, m_localScale);
    }
    m_dirty = false;
}

void Transform::setLocalPosition(const Vector3& p) {
    m_localPosition = p;
    markDirty();
}

void Transform::setLocalRotation(const Quaternion& r) {
    m_localRotation = r.normalized();
    markDirty();
}

void Transform::setLocalScale(const Vector3& s) {
    m_localScale = s;
    markDirty();
}

Vector3 Transform::position() const {
    refreshWorld();
    return m_worldPosition;
}

void Transform::setPosition(const Vector3& p) {
    m_localPosition = localPoint(m_parent, p);
    markDirty();
}

Quaternion Transform::rotation() const {
    refreshWorld();
    return m_worldRotation;
}

void Transform::setRotation(const Quaternion& r) {
    m_localRotation = localTurn(m_parent, r);
    markDirty();
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& r) {
    // As setPosition then setRotation, with one pass over the children instead of two: every moving body
    // is written back this way after each physics step.
    m_localPosition = localPoint(m_parent, p);
    m_localRotation = localTurn(m_parent, r);
    markDirty();
}

// Multiplies per axis and ignores rotation: local scale 3 under parents of 2 and 0.5 gives 3.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (const Transform* t = m_parent; t != nullptr; t = t->m_parent) {
        s = Vector3::scale(s, t->m_localScale);
    }
    return s;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    refreshWorld();
    return m_localToWorld;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    refreshWorld();
    // The inverse has its own flag, so its cost is paid only when someone asks for it after a
    // change.
    if (m_inverseDirty) {
        m_worldToLocal = m_localToWorld.inverseAffine();
        m_inverseDirty = false;
    }
    return m_worldToLocal;
}

Vector3 Transform::transformPoint(const Vector3& p) const {
    return localToWorldMatrix().multiplyPoint(p);
}

Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().multiplyPoint(p);
}

// Undoes rotation alone, so scale does not change the length of the result.
Vector3 Transform::inverseTransformDirection(const Vector3& d) const {
    return rotation().inverse() * d;
}

Vector3 Transform::transformVector(const Vector3& v) const {
    return localToWorldMatrix().multiplyVector(v);
}

Vector3 Transform::inverseTransformVector(const Vector3& v) const {
    return worldToLocalMatrix().multiplyVector(v);
}

void Transform::translate(const Vector3& delta, Space space) {
    // A Self delta is turned but not scaled: on an object of scale 2, (0,0,1) still moves it one
    // world unit along its forward axis.
    setPosition(position() + (space == Space::World ? delta : transformDirection(delta)));
}

void Transform::rotate(const Vector3& eulerDeg, Space space) {
    const Quaternion q = Quaternion::euler(eulerDeg);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the World branch multiplies
        // on the left to turn about the world's.
        setLocalRotation(m_localRotation * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(const Vector3& axis, float angleDeg, Space space) {
    if (space == Space::Self) {
        setLocalRotation(m_localRotation * Quaternion::angleAxis(angleDeg, axis));
    } else {
        setRotation(Quaternion::angleAxis(angleDeg, axis) * rotation());
    }
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float angleDeg) {
    const Quaternion q = Quaternion::angleAxis(angleDeg, axis);
    // Swings the offset from the pivot, then turns the object by the same amount. With the pivot
    // at (1,0,0), an object at (2,0,0) turned 180 degrees about y ends at the origin.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 d = target - position();
    // A target closer than about a millionth of a unit gives no usable direction, so the rotation
    // is kept.
    if (d.sqrMagnitude() < 1e-12f) {
        return;
    }
    setRotation(Quaternion::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) {
        return;
    }
    // Walks up from the new parent; meeting this transform, including when it is passed as its own
    // parent, would close a loop and make every upward walk endless.
    for (const Transform* t = parent; t != nullptr; t = t->m_parent) {
        if (t == this) {
            Log::error("Transform.setParent: a transform cannot become a child of its own descendant");
            return;
        }
    }
    // The world values must be read before m_parent changes, since they are worked out through the
    // old chain.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (m_parent != nullptr) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    if (parent != nullptr) {
        // A new child goes last among its siblings. Becoming a root, by contrast, leaves the
        // object in the scene it is in.
        parent->m_children.push_back(this);
        // A child lives in its parent's scene.
        Scene* target = parent->gameObject().scene();
        if (target != nullptr && target != gameObject().scene()) {
            target->adopt(gameObject());
        }
    }
    // Otherwise the local values stay as they are and the world pose jumps to fit the new parent.
    if (worldPositionStays) {
        m_localPosition = parent == nullptr ? worldPos : parent->worldToLocalMatrix().multiplyPoint(worldPos);
        m_localRotation =
            parent == nullptr ? worldRot : (parent->rotation().inverse() * worldRot).normalized();
        const Vector3 ps = parent == nullptr ? Vector3::one() : parent->lossyScale();
        // Divides out the new parent's scale: world scale 6 under a parent of 2 becomes local 3.
        // An axis the parent flattens to 0 gets 0 instead of a division by zero.
        m_localScale = {ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                        ps.z != 0 ? worldScale.z / ps.z : 0.0f};
    }
    markDirty();
    // Under a parent that is being destroyed it goes too; taken out from under one, it stays.
    gameObject().refreshDestroying();
    gameObject().refreshActiveInHierarchy(true);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent != nullptr) {
        t = t->m_parent;
    }
    return *t;
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::error("Transform child out of bounds");
        return nullptr;
    }
    return m_children[static_cast<std::size_t>(index)];
}

// Resolves one name per level among direct children and takes the first match without
// backtracking: for "A/B" with two children named A, only the first is searched for B. An empty
// path returns this transform, and a trailing slash is ignored.
Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : current->m_children) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

void Transform::detachChildren() {
    // Works on a copy because setParent erases each child from m_children during the loop.
    const std::vector<Transform*> copy = m_children;
    for (Transform* c : copy) {
        c->setParent(nullptr, true);
    }
}

// A root reports 0, whatever other roots exist.
int Transform::siblingIndex() const {
    if (m_parent == nullptr) {
        return 0;
    }
    const auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (m_parent == nullptr) {
        return;
    }
    auto& s = m_parent->m_children;
    // Removing first makes the index the final place: moving A to 2 in [A,B,C] leaves [B,C], then
    // gives [B,C,A]. Out-of-range values clamp to the ends. No pose depends on the order, so
    // nothing is marked stale.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    const int clamped = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + clamped, this);
}

void Transform::setAsLastSibling() {
    if (m_parent != nullptr) {
        setSiblingIndex(static_cast<int>(m_parent->m_children.size()));
    }
}

// The walk starts at this transform, so a transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->m_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace engine
