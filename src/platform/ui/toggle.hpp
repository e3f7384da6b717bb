#pragma once

#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/ui/event.hpp"
#include "platform/ui/selectable.hpp"

namespace engine {

/// An on/off control. A click flips it; its value-changed listeners hear the new state. In a group,
/// switching one on switches the group's others off first (each hears false), then it hears true;
/// in a group that may not be all off, the one that is on stays on.
class Toggle final : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle)
  public:
    Toggle() = default;

    [[nodiscard]] bool isOn() const { return m_isOn; }
    /// Sets the state and tells the listeners (when it changes).
    void setIsOn(bool on) { set(on, true); }
    /// Sets the state without telling the listeners (the group still switches the others off).
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    [[nodiscard]] Event<bool>& onValueChanged() { return m_onValueChanged; }

    [[nodiscard]] ToggleGroup* group() const { return m_group.get(); }
    /// Joins a group (nullptr leaves it); an on toggle joining switches the group's others off.
    void setGroup(ToggleGroup* group);

    /// The check mark: shown while on.
    [[nodiscard]] Graphic* graphic() const { return m_graphic.get(); }
    void setGraphic(Graphic* g);

    void onPointerClick(const PointerEventData& eventData) override;
    void onEnable() override;
    void onDisable() override;
    void fields(FieldVisitor& visitor) override;

  private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void joinGroup(ToggleGroup* group);
    void showState();

    bool m_isOn{false};
    Ref<ToggleGroup> m_group;
    Ref<Graphic> m_graphic;
    Event<bool> m_onValueChanged;
};

} // namespace engine
