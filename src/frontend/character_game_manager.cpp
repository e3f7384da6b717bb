/*
 * Hides the whole list first, then shows the character at the stored index.
 */
#include "frontend/character_game_manager.hpp"

#include "frontend/ui_helpers.hpp"
#include "game/game_configuration.hpp"
#include "platform/game_object.hpp"

namespace kex {

void CharacterGameManager::awake() {
    selected = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::characterSelected);
    for (const engine::Ref<engine::GameObject>& c : characters) {
        ui::show(c.get(), false);
    }
    if (!ui::checkIndex("charSelected", selected, characters.size())) {
        // An index outside the list falls back to 0, which needs at least one character, hence the
        // empty check.
        selected = 0;
        if (characters.empty()) {
            return;
        }
    }
    ui::show(characters[static_cast<std::size_t>(selected)].get(), true);
}

} // namespace kex
