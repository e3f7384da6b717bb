#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/physics/physics_types.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace engine {

/// Base of every collider. A collider on an object with a Rigidbody, or on a descendant of one,
/// is a part of that body's compound shape; otherwise it is static (moving its object moves it).
/// It is in its scene's physics world while it is enabled and its object active.
class Collider : public Component {
  public:
    ~Collider() override;

    [[nodiscard]] bool enabled() const { return m_enabled; }
    /// Switching a collider off ends its contacts silently (no exit callback).
    void setEnabled(bool enabled);
    [[nodiscard]] bool isTrigger() const { return m_isTrigger; }
    void setIsTrigger(bool isTrigger);

    /// The body this collider belongs to: the nearest Rigidbody on its object or an ancestor.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    /// World box around the collider; zero size at the object's position while it is not in a world.
    [[nodiscard]] Bounds bounds() const;
    /// Nearest point of the collider to a world point (the point itself when inside). Mesh and plane
    /// colliders answer with their bounds.
    [[nodiscard]] Vector3 closestPoint(const Vector3& worldPoint) const;
    /// Casts a ray against this collider alone (triggers too; rays starting inside miss).
    [[nodiscard]] std::optional<RaycastHit> raycast(const Vector3& origin, const Vector3& direction,
                                                    float maxDistance) const;
    /// True while the collider takes part in a physics world.
    [[nodiscard]] bool isInWorld() const { return m_world != nullptr; }

    void fields(FieldVisitor& visitor) override;

  protected:
    Collider();
    void onActiveChanged(bool active) override;

    /// Kinds the world treats differently.
    enum class Kind : std::uint8_t { Solid, Mesh, Plane, Wheel };
    [[nodiscard]] virtual Kind kind() const { return Kind::Solid; }
    /// Where the collider's frame sits in its object's local space (its "center" setting).
    [[nodiscard]] virtual Vector3 localCenter() const { return {}; }

    // The shape, in the collider's frame (the object's rotation, origin at localCenter), with the
    // object's scale applied. buildShape makes it for a scale; the queries below use the dimensions
    // of the last build.
    [[nodiscard]] virtual std::unique_ptr<btCollisionShape> buildShape(const Vector3& lossyScale) = 0;
    /// Volume in cubic metres (0 for shapes that carry no mass).
    [[nodiscard]] virtual float shapeVolume() const { return 0.0f; }
    /// Diagonal inertia of the shape per unit density about its centre, in the collider frame.
    [[nodiscard]] virtual Vector3 shapeUnitInertia() const { return {}; }
    /// Half extents of the shape's box in the collider frame.
    [[nodiscard]] virtual Vector3 shapeHalfExtents() const { return {}; }
    /// Ray in the collider frame (unit direction); t is the distance along it.
    virtual bool raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                              Vector3& normal, int& triangle) const;
    /// Nearest point of the shape to p, in the collider frame.
    [[nodiscard]] virtual Vector3 closestPointShape(const Vector3& p) const;

    /// Settings that change the shape call this; the world rebuilds it before its next use.
    void shapeChanged();
    /// The last built shape (nullptr before the first build).
    [[nodiscard]] btCollisionShape* builtShape() const { return m_shape.get(); }
    /// Leaves the world and frees the shape; derived destructors whose shapes point into their own
    /// members call it first.
    void leaveWorld();
    /// Logs a warning the first time a kind of bad input (one bit of flag) reaches this collider.
    void warnOnce(std::uint32_t flag, std::string_view text);
    /// Stores a shape setting and marks the shape changed when the value differs; a value that is not
    /// finite is ignored with one warning naming the setting.
    void setShapeSetting(float& setting, float value, std::string_view settingName);
    void setShapeSetting(Vector3& setting, const Vector3& value, std::string_view settingName);

    /// Warning kinds shared by the colliders.
    static constexpr std::uint32_t kWarnSize = 1u << 0;
    static constexpr std::uint32_t kWarnNotFinite = 1u << 1;
    static constexpr std::uint32_t kWarnMovingMesh = 1u << 2;
    static constexpr std::uint32_t kWarnNoBody = 1u << 3;
    static constexpr std::uint32_t kWarnMeshData = 1u << 4;

  private:
    friend class PhysicsWorld;
    friend class WheelCollider;

    /// How the collider currently takes part in its world.
    enum class Attach : std::uint8_t {
        Pending, ///< registered, waiting for the world to place it
        Static,  ///< own static collision object
        Part,    ///< child of its body's compound shape
        Trigger, ///< own collision object following its body
        Wheel,   ///< a wheel of its body (ray cast, no shape)
        Idle,    ///< registered but without a shape (an empty mesh, a plane under a body, a lone wheel)
    };

    void updateRegistration();
    /// The collider's frame in world space (position of localCenter, rotation of the object).
    void framePose(Vector3& position, Quaternion& rotation) const;
    /// The world transform Bullet uses for this collider's shape (valid while placed with a shape).
    [[nodiscard]] btTransform shapeWorldTransform() const;
    [[nodiscard]] bool hasShape() const {
        return m_attach == Attach::Static || m_attach == Attach::Part || m_attach == Attach::Trigger;
    }

    bool m_enabled{true};
    bool m_isTrigger{false};
    bool m_active{false};
    bool m_shapeDirty{true};
    Attach m_attach{Attach::Pending};
    std::uint32_t m_warned{0};
    PhysicsWorld* m_world{nullptr};
    std::size_t m_worldSlot{0};
    std::uint64_t m_generation{0}; ///< increments at every registration (contacts of an earlier one end)
    Rigidbody* m_body{nullptr};    ///< body it is placed in (Part, Trigger, Wheel)
    int m_partIndex{-1};           ///< child index in the body's compound
    std::uint64_t m_syncedVersion{~0ull};
    Vector3 m_builtScale{1, 1, 1};
    Vector3 m_bodyLocalPosition{}; ///< frame relative to the body's object pose (no scale)
    Quaternion m_bodyLocalRotation{};
    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btCollisionObject> m_object;
};

} // namespace engine
