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

struct ColliderRecord;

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

    // The physics world's side of the collider. A world keeps what it owns of a collider (placement,
    // Bullet object, bookkeeping) in its ColliderRecord; through these it tells the collider where it
    // stands and reads its shape. Game code has no use for them.

    /// Kinds the world treats differently.
    enum class Kind : std::uint8_t { Solid, Mesh, Plane, Wheel };
    [[nodiscard]] virtual Kind kind() const { return Kind::Solid; }
    /// Where the collider's frame sits in its object's local space (its "center" setting).
    [[nodiscard]] virtual Vector3 localCenter() const { return {}; }
    /// Volume in cubic metres (0 for shapes that carry no mass).
    [[nodiscard]] virtual float shapeVolume() const { return 0.0f; }
    /// Diagonal inertia of the shape per unit density about its centre, in the collider frame, m⁵.
    [[nodiscard]] virtual Vector3 shapeUnitInertia() const { return {}; }
    /// Half extents of the shape's box in the collider frame, m.
    [[nodiscard]] virtual Vector3 shapeHalfExtents() const { return {}; }

    /// Joins or leaves the world of the collider's scene as its activity and enabled state ask.
    void updateRegistration();
    /// Called by a world as the collider joins it; the record is the world's and lives until leftWorld.
    void joinedWorld(PhysicsWorld& world, ColliderRecord& record);
    /// Called by a world as the collider leaves it.
    void leftWorld();
    /// The world the collider takes part in; nullptr out of a world.
    [[nodiscard]] PhysicsWorld* physicsWorld() const { return m_world; }
    /// The world's record of the collider; nullptr out of a world.
    [[nodiscard]] ColliderRecord* worldRecord() const { return m_record; }
    /// The shape for the object's current scale, built again when a setting or the scale changed since
    /// the last build; nullptr for a collider without a shape.
    btCollisionShape* ensureShape();
    /// The last built shape (nullptr before the first build).
    [[nodiscard]] btCollisionShape* builtShape() const { return m_shape.get(); }
    /// The object's scale the shape was last built for.
    [[nodiscard]] Vector3 builtScale() const { return m_builtScale; }
    /// The collider's frame in world space (position of localCenter, rotation of the object).
    void framePose(Vector3& position, Quaternion& rotation) const;
    /// The world transform Bullet uses for this collider's shape (valid while placed with a shape).
    [[nodiscard]] btTransform shapeWorldTransform() const;
    /// Ray against the shape alone, in the collider frame (unit direction); t is the distance along it.
    bool raycastInFrame(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                        Vector3& normal, int& triangle) const {
        return raycastShape(origin, direction, maxDistance, t, normal, triangle);
    }
    /// Logs a warning the first time a kind of bad input (one bit of flag) reaches this collider.
    void warnOnce(std::uint32_t flag, std::string_view text);

    /// Warning kinds shared by the colliders.
    static constexpr std::uint32_t kWarnSize = 1u << 0;
    static constexpr std::uint32_t kWarnNotFinite = 1u << 1;
    static constexpr std::uint32_t kWarnMovingMesh = 1u << 2;
    static constexpr std::uint32_t kWarnNoBody = 1u << 3;
    static constexpr std::uint32_t kWarnMeshData = 1u << 4;

  protected:
    Collider();
    void onActiveChanged(bool active) override;

    // The shape, in the collider's frame (the object's rotation, origin at localCenter), with the
    // object's scale applied. buildShape makes it for a scale; the queries use the dimensions of the
    // last build.
    [[nodiscard]] virtual std::unique_ptr<btCollisionShape> buildShape(const Vector3& lossyScale) = 0;
    /// Ray in the collider frame (unit direction); t is the distance along it.
    virtual bool raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                              Vector3& normal, int& triangle) const;
    /// Nearest point of the shape to p, in the collider frame.
    [[nodiscard]] virtual Vector3 closestPointShape(const Vector3& p) const;

    /// Settings that change the shape call this; the world rebuilds it before its next use.
    void shapeChanged();
    /// Leaves the world and frees the shape; derived destructors whose shapes point into their own
    /// members call it first.
    void leaveWorld();
    /// Stores a shape setting and marks the shape changed when the value differs; a value that is not
    /// finite is ignored with one warning naming the setting.
    void setShapeSetting(float& setting, float value, std::string_view settingName);
    void setShapeSetting(Vector3& setting, const Vector3& value, std::string_view settingName);

  private:
    /// Whether the collider is in its world with a shape (its own object or a part of its body's).
    [[nodiscard]] bool hasShape() const;

    bool m_enabled{true};
    bool m_isTrigger{false};
    bool m_active{false};
    bool m_shapeDirty{true};
    std::uint32_t m_warned{0};
    PhysicsWorld* m_world{nullptr};
    ColliderRecord* m_record{nullptr}; ///< owned by m_world; nullptr out of a world
    Vector3 m_builtScale{1, 1, 1};
    std::unique_ptr<btCollisionShape> m_shape;
};

} // namespace engine
