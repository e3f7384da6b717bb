#pragma once

#include "platform/physics/collider.hpp"

namespace engine {

/// An infinite ground plane through its object's position, facing the object's up. Everything
/// below it is solid. Static only: under a body it does nothing (with one warning).
class PlaneCollider final : public Collider {
    ENGINE_COMPONENT(PlaneCollider)
  public:
    PlaneCollider() = default;

  protected:
    [[nodiscard]] Kind kind() const override { return Kind::Plane; }
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vector3& lossyScale) override;
    [[nodiscard]] Vector3 shapeHalfExtents() const override;
    bool raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                      Vector3& normal, int& triangle) const override;
    [[nodiscard]] Vector3 closestPointShape(const Vector3& p) const override;
};

} // namespace engine
