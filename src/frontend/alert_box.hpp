#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/ui/event.hpp"

#include <string>

namespace kex {

/// A simple alert: title, text and one button whose action word "ok" closes the box.
class AlertBox : public engine::Behaviour {
    ENGINE_COMPONENT(AlertBox)
  public:
    engine::Ref<engine::Text> titleTxt;
    engine::Ref<engine::Text> descTxt;
    engine::Ref<engine::Text> btnTxt;
    engine::Ref<engine::Button> actionBtn;
    std::string actionOfBtn;

    void fields(engine::FieldVisitor& visitor) override;
    /// Binds the button to DoAction in place of its code-added listeners.
    void onEnable() override;
    /// Removes the button's listener again.
    void onDisable() override;

    /// Fills the labels, keeps the action word and shows the box.
    void Setup(const std::string& title, const std::string& des, const std::string& btnString,
               const std::string& action);
    /// Closes the box when the action word is exactly "ok".
    void DoAction();
};

} // namespace kex
