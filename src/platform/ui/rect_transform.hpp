#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/ui/rect.hpp"

#include <cstdint>

namespace engine {

/// The layout of an interface element, kept alongside its Transform: a rectangle placed by anchors
/// (fractions of the parent rectangle), a pivot (fraction of its own), a size delta and an anchored
/// position (pivot relative to the anchor point), in the canvas's units.
///
/// The Transform's local position follows the layout: it is the pivot relative to the parent's pivot.
/// Code that moves the Transform directly (a tween, a joystick knob) moves the rectangle too; the
/// anchored position is read back from it. Moved under another parent keeping its world place, it
/// stays where it is on screen; keeping its local pose (setParent(p, false)), it keeps its anchored
/// position and is laid out again inside the new parent. Inside a screen-space canvas, world x and y
/// are screen pixels (y up from the bottom).
class RectTransform final : public Component {
    ENGINE_COMPONENT(RectTransform)
  public:
    enum class Axis : std::uint8_t { Horizontal, Vertical };

    RectTransform() = default;

    /// The object's rect transform, added when it has none.
    static RectTransform& of(GameObject& go);

    [[nodiscard]] Vector2 anchorMin() const { return m_anchorMin; }
    void setAnchorMin(Vector2 v);
    [[nodiscard]] Vector2 anchorMax() const { return m_anchorMax; }
    void setAnchorMax(Vector2 v);
    void setAnchors(Vector2 min, Vector2 max);
    [[nodiscard]] Vector2 pivot() const { return m_pivot; }
    void setPivot(Vector2 v);
    [[nodiscard]] Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 v);
    [[nodiscard]] Vector2 sizeDelta() const { return m_sizeDelta; }
    void setSizeDelta(Vector2 v);
    /// Sets the size along one axis, keeping the anchors (the size delta absorbs the difference).
    void setSizeWithCurrentAnchors(Axis axis, float size);

    /// The rectangle in its own units, relative to the pivot.
    [[nodiscard]] Rect rect() const;
    /// The Transform's local position (pivot relative to the parent's pivot), in step with the layout.
    [[nodiscard]] Vector3 localPosition() const;
    void setLocalPosition(const Vector3& p);
    /// Corners in world space: bottom left, top left, top right, bottom right.
    void getWorldCorners(Vector3 (&corners)[4]) const;
    /// Bounds of the world corners; screen pixels inside a screen-space canvas.
    [[nodiscard]] Rect screenRect() const;
    [[nodiscard]] RectTransform* parentRectTransform() const;

    /// Whether a screen point (pixels, y up) falls inside the rectangle.
    [[nodiscard]] bool containsScreenPoint(Vector2 screenPoint, const Camera* camera = nullptr) const;
    /// The screen point in rect's own units (relative to its pivot), through the rectangle's plane.
    /// False when that plane is seen edge-on. Canvases draw in screen space, where the camera plays no
    /// part; it is taken for callers that pass the event's camera and is not used.
    static bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);

    /// Re-applies the layout to the Transforms of this element and every element below it (after a
    /// parent's rectangle changed size).
    void refreshLayout();

    void fields(FieldVisitor& visitor) override;

  private:
    [[nodiscard]] Vector2 parentSize() const;
    [[nodiscard]] Vector2 parentMin() const;
    [[nodiscard]] Vector2 size() const;
    [[nodiscard]] Vector2 anchorReference() const;
    void sync() const;
    void place(Vector2 local) const;

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.0f, 100.0f};

    // Layout state kept in step with the Transform (see sync).
    mutable Vector2 m_anchoredPosition{};
    mutable Vector2 m_reference{}; ///< anchor point the Transform was last placed against
    mutable Vector2 m_written{};   ///< local x, y the Transform was last seen at
    mutable std::uint64_t m_parentId{0};
    mutable bool m_synced{false};
};

} // namespace engine
