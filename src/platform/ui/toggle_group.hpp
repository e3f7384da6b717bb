#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <vector>

namespace engine {

/// Keeps at most one of its toggles on (and exactly one unless allowSwitchOff).
class ToggleGroup final : public Behaviour {
    ENGINE_COMPONENT(ToggleGroup)
  public:
    ToggleGroup() = default;

    [[nodiscard]] bool allowSwitchOff() const { return m_allowSwitchOff; }
    void setAllowSwitchOff(bool v) { m_allowSwitchOff = v; }

    /// Makes toggle a member; it also takes this as its group, so switching it on switches the others
    /// off. Registering tells nobody anything (unlike Toggle::setGroup).
    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);
    /// Switches every member but toggle off, in the order they joined; each hears false when notify.
    void notifyToggleOn(Toggle& toggle, bool notify = true);
    [[nodiscard]] bool anyTogglesOn() const;
    [[nodiscard]] std::vector<Toggle*> activeToggles() const;
    [[nodiscard]] std::vector<Toggle*> toggles() const;
    /// Switches every member off (even when switching off is not allowed: a reset).
    void setAllTogglesOff(bool notify = true);

    /// With switching off not allowed: turns the first member on when none is, and leaves only the
    /// first of several on.
    void ensureValidState();

    void start() override;
    void fields(FieldVisitor& visitor) override;

  private:
    friend class Toggle;
    void add(Toggle& toggle);
    void remove(const Toggle& toggle);

    bool m_allowSwitchOff{false};
    std::vector<Ref<Toggle>> m_toggles;
};

} // namespace engine
