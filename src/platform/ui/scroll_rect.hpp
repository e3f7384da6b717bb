#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/ui/event.hpp"
#include "platform/ui/event_handlers.hpp"
#include "platform/ui/rect.hpp"

#include <cstdint>

namespace engine {

/// What happens when the content is pulled past its edges.
enum class MovementType : std::uint8_t {
    Unrestricted, ///< it goes anywhere
    Elastic,      ///< it stretches past the edge and springs back
    Clamped,      ///< it stops at the edge
};

/// A scroll view: content (a rect transform, usually a child of the viewport) that a drag moves
/// inside the viewport, along the allowed directions, gliding on after release (inertia) and
/// springing back into view (elastic). Works on real time, so a paused game still scrolls.
class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
    ENGINE_COMPONENT(ScrollRect)
  public:
    ScrollRect() = default;

    [[nodiscard]] RectTransform* content() const { return m_content.get(); }
    void setContent(RectTransform* content);
    /// The window onto the content; the scroll view's own rectangle when unset.
    [[nodiscard]] RectTransform* viewport() const { return m_viewport.get(); }
    void setViewport(RectTransform* viewport);
    /// The viewport's rectangle in its own units.
    [[nodiscard]] Rect viewRect() const;

    [[nodiscard]] bool horizontal() const { return m_horizontal; }
    void setHorizontal(bool v) { m_horizontal = v; }
    [[nodiscard]] bool vertical() const { return m_vertical; }
    void setVertical(bool v) { m_vertical = v; }
    [[nodiscard]] MovementType movementType() const { return m_movementType; }
    void setMovementType(MovementType t) { m_movementType = t; }
    /// Seconds the elastic spring takes to bring the content back.
    float elasticity{0.1f};
    bool inertia{true};
    /// Fraction of the glide speed left after one second.
    float decelerationRate{0.135f};

    /// Content units a second.
    [[nodiscard]] Vector2 velocity() const { return m_velocity; }
    void setVelocity(Vector2 v) { m_velocity = v; }
    void stopMovement() { m_velocity = {}; }
    [[nodiscard]] bool isDragging() const { return m_dragging; }

    /// 0 at the left/bottom end of the content, 1 at the right/top end.
    [[nodiscard]] Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 v);
    [[nodiscard]] float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float v);
    [[nodiscard]] float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float v);

    /// Heard whenever the content moves, with the normalized position.
    [[nodiscard]] Event<Vector2>& onValueChanged() { return m_onValueChanged; }

    void onInitializePotentialDrag(PointerEventData& eventData) override;
    void onBeginDrag(const PointerEventData& eventData) override;
    void onDrag(const PointerEventData& eventData) override;
    void onEndDrag(const PointerEventData& eventData) override;
    void lateUpdate() override;
    void onDisable() override;
    void fields(FieldVisitor& visitor) override;

  private:
    struct Bounds {
        Vector2 min, max;
    };
    [[nodiscard]] const RectTransform& viewRectTransform() const;
    [[nodiscard]] Bounds viewBounds() const;
    [[nodiscard]] Bounds contentBounds() const;
    /// How far the content must move to be back in bounds after moving by delta.
    [[nodiscard]] Vector2 offsetFor(Vector2 delta) const;
    void moveContentTo(Vector2 anchoredPosition);
    void setNormalized(int axis, float value);

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal{true};
    bool m_vertical{true};
    MovementType m_movementType{MovementType::Elastic};
    Vector2 m_velocity{};
    bool m_dragging{false};
    Vector2 m_pointerStart{};
    Vector2 m_contentStart{};
    Vector2 m_previousPosition{};
    Event<Vector2> m_onValueChanged;
};

} // namespace engine
