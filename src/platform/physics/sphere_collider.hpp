#pragma once

#include "platform/physics/collider.hpp"

namespace engine {

/// A sphere; its radius scales with the largest axis of its object's scale.
class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider)
  public:
    SphereCollider() = default;

    [[nodiscard]] Vector3 center() const { return m_center; }
    void setCenter(const Vector3& center);
    /// Metres in the object's local space.
    [[nodiscard]] float radius() const { return m_radius; }
    void setRadius(float radius);

    void fields(FieldVisitor& visitor) override;

  protected:
    [[nodiscard]] Vector3 localCenter() const override { return m_center; }
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vector3& lossyScale) override;
    [[nodiscard]] float shapeVolume() const override;
    [[nodiscard]] Vector3 shapeUnitInertia() const override;
    [[nodiscard]] Vector3 shapeHalfExtents() const override { return {m_r, m_r, m_r}; }
    bool raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                      Vector3& normal, int& triangle) const override;
    [[nodiscard]] Vector3 closestPointShape(const Vector3& p) const override;

  private:
    Vector3 m_center{};
    float m_radius{0.5f};
    float m_r{0.5f}; ///< built radius, scale applied
};

} // namespace engine
