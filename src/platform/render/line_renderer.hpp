#pragma once

#include "platform/math.hpp"
#include "platform/render/renderer.hpp"

#include <span>
#include <vector>

namespace engine {

/// A strip through points, with a width and a colour running from start to end.
class LineRenderer final : public Renderer {
    ENGINE_COMPONENT(LineRenderer)
  public:
    LineRenderer();
    void fields(FieldVisitor& visitor) override;

    [[nodiscard]] int positionCount() const { return static_cast<int>(m_positions.size()); }
    /// Grows with points at the origin or cuts the end off; below 0 counts as 0.
    void setPositionCount(int count);
    /// An index outside 0..positionCount-1 is refused with an error line.
    void setPosition(int index, const Vector3& position);
    /// The point, or zero (with an error line) for an index outside the line.
    [[nodiscard]] Vector3 getPosition(int index) const;
    /// Replaces every point; positionCount becomes positions.size().
    void setPositions(std::span<const Vector3> positions);
    [[nodiscard]] const std::vector<Vector3>& positions() const { return m_positions; }

    /// Points in world space (true) or in the object's space (false).
    bool useWorldSpace{true};
    /// Joins the last point to the first.
    bool loop{false};
    float startWidth{1.0f};
    float endWidth{1.0f};
    float widthMultiplier{1.0f};
    Color startColor{Color::white()};
    Color endColor{Color::white()};

    [[nodiscard]] Bounds bounds() override;

  private:
    std::vector<Vector3> m_positions;
};

} // namespace engine
