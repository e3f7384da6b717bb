#pragma once

#include "platform/component.hpp"
#include "platform/ui/event.hpp"
#include "platform/ui/event_handlers.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

/// The pointer events an EventTrigger can pass on.
enum class EventTriggerType : std::uint8_t {
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
};

/// Hands the pointer events its object takes to listeners, so an on-screen control (a hold-to-climb
/// button, a touch pad) is wired in the scene's data without a script of its own. It takes every
/// pointer event type, listened to or not, so the events stop at its object.
class EventTrigger final : public Behaviour,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IInitializePotentialDragHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
    ENGINE_COMPONENT(EventTrigger)
  public:
    using Listeners = Event<const PointerEventData&>;

    EventTrigger() = default;

    /// The listeners of one event type.
    [[nodiscard]] Listeners& on(EventTriggerType type) { return m_events[static_cast<std::size_t>(type)]; }
    /// Whether any listener waits for that type.
    [[nodiscard]] bool listensTo(EventTriggerType type) const;
    [[nodiscard]] static std::span<const std::string_view> typeNames();

    void onPointerDown(const PointerEventData& eventData) override;
    void onPointerUp(const PointerEventData& eventData) override;
    void onPointerClick(const PointerEventData& eventData) override;
    void onInitializePotentialDrag(PointerEventData& eventData) override;
    void onBeginDrag(const PointerEventData& eventData) override;
    void onDrag(const PointerEventData& eventData) override;
    void onEndDrag(const PointerEventData& eventData) override;

  private:
    void send(EventTriggerType type, const PointerEventData& eventData);
    std::array<Listeners, 7> m_events;
};

} // namespace engine
