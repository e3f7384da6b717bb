#pragma once

#include "platform/physics/collider.hpp"

namespace engine {

/// A capsule along one of its object's axes: a cylinder with half-sphere ends.
class CapsuleCollider final : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
  public:
    CapsuleCollider() = default;

    [[nodiscard]] Vector3 center() const { return m_center; }
    void setCenter(const Vector3& center);
    /// Metres; scaled by the largest of the two axes across the capsule.
    [[nodiscard]] float radius() const { return m_radius; }
    void setRadius(float radius);
    /// Total length, ends included, metres; never less than twice the radius.
    [[nodiscard]] float height() const { return m_height; }
    void setHeight(float height);
    /// Axis of the capsule: 0 = X, 1 = Y, 2 = Z.
    [[nodiscard]] int direction() const { return m_direction; }
    void setDirection(int direction);

    void fields(FieldVisitor& visitor) override;

  protected:
    [[nodiscard]] Vector3 localCenter() const override { return m_center; }
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vector3& lossyScale) override;
    [[nodiscard]] float shapeVolume() const override;
    [[nodiscard]] Vector3 shapeUnitInertia() const override;
    [[nodiscard]] Vector3 shapeHalfExtents() const override;
    bool raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                      Vector3& normal, int& triangle) const override;
    [[nodiscard]] Vector3 closestPointShape(const Vector3& p) const override;

  private:
    Vector3 m_center{};
    float m_radius{0.5f};
    float m_height{2.0f};
    int m_direction{1};
    float m_r{0.5f};    ///< built radius
    float m_half{0.5f}; ///< built half length of the cylinder part
    int m_axis{1};      ///< built axis
};

} // namespace engine
