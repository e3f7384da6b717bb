#pragma once

#include "platform/physics/collider.hpp"

namespace engine {

/// A box, axis-aligned in its object's frame.
class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)
  public:
    BoxCollider() = default;

    /// Centre of the box in the object's local space.
    [[nodiscard]] Vector3 center() const { return m_center; }
    void setCenter(const Vector3& center);
    /// Full size in the object's local space (scaled by the object); negative sizes count as positive.
    [[nodiscard]] Vector3 size() const { return m_size; }
    void setSize(const Vector3& size);

    void fields(FieldVisitor& visitor) override;

  protected:
    [[nodiscard]] Vector3 localCenter() const override { return m_center; }
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vector3& lossyScale) override;
    [[nodiscard]] float shapeVolume() const override;
    [[nodiscard]] Vector3 shapeUnitInertia() const override;
    [[nodiscard]] Vector3 shapeHalfExtents() const override { return m_half; }
    bool raycastShape(const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
                      Vector3& normal, int& triangle) const override;
    [[nodiscard]] Vector3 closestPointShape(const Vector3& p) const override;

  private:
    Vector3 m_center{};
    Vector3 m_size{1, 1, 1};
    Vector3 m_half{0.5f, 0.5f, 0.5f}; ///< built half extents, scale applied
};

} // namespace engine
