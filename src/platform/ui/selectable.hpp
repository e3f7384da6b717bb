#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/ui/event_handlers.hpp"

namespace engine {

/// Base of the controls a player works (button, toggle, slider): the interactable flag, honoured
/// together with every canvas group above the control, and the pressed state.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    ~Selectable() override = default;

    /// The control's own flag.
    [[nodiscard]] bool interactable() const { return m_interactable; }
    void setInteractable(bool v) { m_interactable = v; }
    /// The own flag and every canvas group above allow interaction.
    [[nodiscard]] bool isInteractable() const;
    /// Held down by a pointer right now.
    [[nodiscard]] bool isPressed() const { return m_pressed; }

    /// The graphic that shows the control's state (its background image).
    [[nodiscard]] Graphic* targetGraphic() const { return m_targetGraphic.get(); }
    void setTargetGraphic(Graphic* g);

    void onPointerDown(const PointerEventData& eventData) override;
    void onPointerUp(const PointerEventData& eventData) override;
    void onDisable() override;
    void fields(FieldVisitor& visitor) override;

  protected:
    Selectable() = default;

  private:
    bool m_interactable{true};
    bool m_pressed{false};
    Ref<Graphic> m_targetGraphic;
};

} // namespace engine
