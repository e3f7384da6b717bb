#include "missions/ui_game_play_manager.hpp"

#include "platform/ui/text.hpp"

namespace kex {

void UIGamePlayManager::start() {
    if (!Instance) {
        Instance = this;
    }
}

} // namespace kex
