/*
 * Claims the shared slot on waking; a duplicate's destruction leaves the holder registered.
 */
#include "vehicles/game_ui.hpp"

#include "platform/game_object.hpp"

namespace kex {

void GameUI::awake() {
    if (!instance) {
        instance = this;
    }
}

void GameUI::onDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

} // namespace kex
