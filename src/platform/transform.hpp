#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Space : unsigned char { World, Self };

/// Position, rotation and scale of a game object, relative to its parent.
/// World values are cached and recomputed when this transform or an ancestor changes.
class Transform final : public Component {
    ENGINE_COMPONENT(Transform)
  public:
    Transform() = default;
    ~Transform() override;

    [[nodiscard]] Vector3 localPosition() const { return m_localPosition; }
    void setLocalPosition(const Vector3& p);
    [[nodiscard]] Quaternion localRotation() const { return m_localRotation; }
    void setLocalRotation(const Quaternion& r);
    [[nodiscard]] Vector3 localScale() const { return m_localScale; }
    void setLocalScale(const Vector3& s);
    [[nodiscard]] Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& deg) { setLocalRotation(Quaternion::euler(deg)); }

    [[nodiscard]] Vector3 position() const;
    void setPosition(const Vector3& p);
    [[nodiscard]] Quaternion rotation() const;
    void setRotation(const Quaternion& r);
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& deg) { setRotation(Quaternion::euler(deg)); }
    void setPositionAndRotation(const Vector3& p, const Quaternion& r);
    /// Product of the scales up the tree (approximate under rotated non-uniform scale).
    [[nodiscard]] Vector3 lossyScale() const;

    /// World axes (rotation() times the unit axes), kept until the pose changes: flight code asks for them
    /// many times a step.
    [[nodiscard]] Vector3 forward() const {
        refreshAxes();
        return m_forward;
    }
    [[nodiscard]] Vector3 right() const {
        refreshAxes();
        return m_right;
    }
    [[nodiscard]] Vector3 up() const {
        refreshAxes();
        return m_up;
    }
    void setForward(const Vector3& f) { setRotation(Quaternion::lookRotation(f)); }
    void setUp(const Vector3& u) { setRotation(Quaternion::fromToRotation(Vector3::up(), u)); }

    [[nodiscard]] const Matrix4x4& localToWorldMatrix() const;
    [[nodiscard]] const Matrix4x4& worldToLocalMatrix() const;
    [[nodiscard]] Vector3 transformPoint(const Vector3& p) const;
    [[nodiscard]] Vector3 inverseTransformPoint(const Vector3& p) const;
    /// Rotation only.
    [[nodiscard]] Vector3 transformDirection(const Vector3& d) const { return rotation() * d; }
    [[nodiscard]] Vector3 inverseTransformDirection(const Vector3& d) const;
    /// Rotation and scale.
    [[nodiscard]] Vector3 transformVector(const Vector3& v) const;
    [[nodiscard]] Vector3 inverseTransformVector(const Vector3& v) const;

    void translate(const Vector3& delta, Space space = Space::Self);
    void rotate(const Vector3& eulerDeg, Space space = Space::Self);
    void rotate(const Vector3& axis, float angleDeg, Space space = Space::Self);
    void rotateAround(const Vector3& point, const Vector3& axis, float angleDeg);
    void lookAt(const Vector3& target, const Vector3& worldUp = Vector3::up());
    void lookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
        lookAt(target.position(), worldUp);
    }

    [[nodiscard]] Transform* parent() const { return m_parent; }
    /// Reparents; keeps the world pose unless worldPositionStays is false. nullptr makes it a root.
    void setParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] Transform& root();
    [[nodiscard]] int childCount() const { return static_cast<int>(m_children.size()); }
    [[nodiscard]] Transform* getChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& children() const { return m_children; }
    /// Child by name, or a "/"-separated path of names under this transform.
    [[nodiscard]] Transform* find(std::string_view path) const;
    void detachChildren();
    [[nodiscard]] int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    [[nodiscard]] bool isChildOf(const Transform& ancestor) const;

    /// Increments whenever this transform's world pose may have changed (itself or an ancestor moved).
    [[nodiscard]] std::uint64_t worldVersion() const { return m_worldVersion; }

  private:
    friend class GameObject;
    void markDirty();
    void refreshWorld() const;

    Vector3 m_localPosition{};
    Quaternion m_localRotation{};
    Vector3 m_localScale{1, 1, 1};
    Transform* m_parent{nullptr};
    std::vector<Transform*> m_children;
    std::uint64_t m_worldVersion{0};

    mutable bool m_dirty{true};
    mutable bool m_inverseDirty{true};
    mutable Vector3 m_worldPosition{};
    mutable Quaternion m_worldRotation{};
    mutable Matrix4x4 m_localToWorld{};
    mutable Matrix4x4 m_worldToLocal{};
    mutable bool m_axesDirty{true};
    mutable Vector3 m_right{1, 0, 0};
    mutable Vector3 m_up{0, 1, 0};
    mutable Vector3 m_forward{0, 0, 1};

    void refreshAxes() const {
        if (m_axesDirty || m_dirty) {
            const Quaternion r = rotation();
            m_right = r * Vector3::right();
            m_up = r * Vector3::up();
            m_forward = r * Vector3::forward();
            m_axesDirty = false;
        }
    }
};

} // namespace engine
