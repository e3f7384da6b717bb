/*
 * Shows a box with one button and runs DoAction on its click, with the listener attached only
 * while the component is enabled.
 */
#include "frontend/alert_box.hpp"

#include "frontend/ui_helpers.hpp"
#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace kex {

void AlertBox::fields(engine::FieldVisitor& visitor) {
    visitor.field("actionOfBtn", actionOfBtn);
}

void AlertBox::onEnable() {
    if (actionBtn) {
        // Clearing first keeps the button at one listener, so a click can't run DoAction twice.
        actionBtn->onClick().removeAllListeners();
        actionBtn->onClick().addListener([this] { DoAction(); });
    }
}

void AlertBox::onDisable() {
    if (actionBtn) {
        actionBtn->onClick().removeAllListeners();
    }
}

void AlertBox::Setup(const std::string& title, const std::string& des, const std::string& btnString,
                     const std::string& action) {
    ui::setText(titleTxt.get(), title);
    ui::setText(descTxt.get(), des);
    ui::setText(btnTxt.get(), btnString);
    actionOfBtn = action;
    gameObject().setActive(true);
}

void AlertBox::DoAction() {
    // Any other action word, or a different letter case, leaves the box open.
    if (actionOfBtn == "ok") {
        gameObject().setActive(false);
    }
}

} // namespace kex
