/*
 * Routes a mode button press: the mode is stored before any screen opens, the loading bar object
 * is activated before its continue handler runs, and this object is hidden last.
 */
#include "frontend/mode_selection.hpp"

#include "frontend/loading_bar.hpp"
#include "frontend/ui_helpers.hpp"
#include "game/game_configuration.hpp"
#include "platform/game_object.hpp"

namespace kex {

void ModeSelection::OnClickSelectMode(int i) {
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, i);
    if (i != 0) {
        if (LoadingBar* bar = loadingScreen.get()) {
            bar->gameObject().setActive(true);
            bar->ContinueBtnPressed();
        }
    } else {
        ui::show(lvlScreen.get(), true);
    }
    gameObject().setActive(false);
}

} // namespace kex
