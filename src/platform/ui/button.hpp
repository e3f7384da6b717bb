#pragma once

#include "platform/ui/event.hpp"
#include "platform/ui/selectable.hpp"

namespace engine {

/// A push button: a left click over it (pressed and released over it) runs its click listeners,
/// when it is active and interactable (canvas groups included).
class Button final : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
  public:
    Button() = default;

    [[nodiscard]] Event<>& onClick() { return m_onClick; }
    /// What a click does: runs the listeners if the button is active and interactable.
    void click();

    void onPointerClick(const PointerEventData& eventData) override;

  private:
    Event<> m_onClick;
};

} // namespace engine
