#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/ui/event_handlers.hpp"
#include "platform/ui/rect.hpp"
#include "vehicles/helicopter_controller.hpp"

#include <string>

namespace engine {
class Camera;
class Image;
class RectTransform;
} // namespace engine

namespace kex::TarnHeli {

/// An on-screen stick whose base can follow the finger: it publishes two virtual axes as the stick's
/// offset from where the finger first came down, over its range.
class HelicopterJoystick : public engine::Behaviour,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IDragHandler {
    ENGINE_COMPONENT(HelicopterJoystick)
  public:
    float MovementRange{50.0f};
    std::string HorizontalAxisName{"Horizontal"};
    std::string VerticalAxisName{"Vertical"};
    bool HideOnRelease{false};
    bool MoveBase{true};
    bool SnapsToFinger{true};
    ControlMovementDirection JoystickMoveAxis{ControlMovementDirection::Both};
    engine::Ref<engine::Image> JoystickBase;
    engine::Ref<engine::Image> Stick;
    engine::Rect TouchZone{};
    bool isControlled{false};

    /// The camera of the last pointer event, kept for events that come without one.
    [[nodiscard]] const engine::Camera* CurrentEventCamera() const { return m_eventCamera; }

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onPointerDown(const engine::PointerEventData& eventData) override;
    void onDrag(const engine::PointerEventData& eventData) override;
    void onPointerUp(const engine::PointerEventData& eventData) override;
    /// Shows or hides the base and the stick.
    void Hide(bool hide);
    [[nodiscard]] bool getHelliInput() const { return isControlled; }

    /// The published axis values, clamped to -1..1.
    [[nodiscard]] float horizontalValue() const { return HorizintalAxis; }
    [[nodiscard]] float verticalValue() const { return VerticalAxis; }

  private:
    /// The anchored position of rect when its pivot sits at the screen point.
    [[nodiscard]] engine::Vector2 anchoredAt(engine::RectTransform& rect, engine::Vector2 screenPoint) const;
    void publish();

    engine::Vector2 m_initialStickPosition{};
    engine::Vector2 m_intermediateStickPosition{};
    engine::Vector2 m_initialBasePosition{};
    engine::Ref<engine::RectTransform> m_baseTransform;
    engine::Ref<engine::RectTransform> m_stickTransform;
    float _oneOverMovementRange{0.0f};
    float HorizintalAxis{0.0f};
    float VerticalAxis{0.0f};
    const engine::Camera* m_eventCamera{nullptr};
    /// The axes this stick registered; it removes only those.
    bool m_ownsHorizontal{false};
    bool m_ownsVertical{false};
};

} // namespace kex::TarnHeli
