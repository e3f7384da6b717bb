/*
 * Fades the panel's image once at start and hides the panel a fixed delay after each enabling.
 */
#include "frontend/enable_disable_panel.hpp"

#include "platform/game_object.hpp"
#include "platform/ui/image.hpp"

namespace kex {

void EnableDisablePanel::start() {
    if (auto* image = gameObject().getComponent<engine::Image>()) {
        image->crossFadeAlpha(kFadedAlpha, kSeconds, false);
    }
}

void EnableDisablePanel::onEnable() {
    // Dropping a pending Hide gives a new showing its full delay.
    cancelInvoke("Hide");
    invoke([this] { Hide(); }, kSeconds, "Hide");
}

void EnableDisablePanel::Hide() {
    gameObject().setActive(false);
}

} // namespace kex
