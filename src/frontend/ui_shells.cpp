/*
 * Connects the buttons of two menu screens to their handlers in awake, then fills in their texts
 * in start. The texts are read once there, so this code does not follow later changes of the cash
 * or the name.
 */
#include "frontend/ui_shells.hpp"

#include "frontend/ui_helpers.hpp"
#include "game/game_configuration.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace kex {

namespace {

// Skips a reference that is not set, so a screen may lack some of its buttons.
void bind(const engine::Ref<engine::Button>& button, std::function<void()> fn) {
    if (button) {
        button->onClick().addListener(std::move(fn));
    }
}

} // namespace

void UIMainScreen::awake() {
    bind(btn_SettingScreen, [this] { OnSettingScreen(); });
    bind(btn_StaticsScreen, [this] { OnStaticsScreen(); });
    bind(btn_ShopScreen, [this] { OnShopScreen(); });
    bind(btn_FreeCash, [this] { OnFreeCash(); });
    bind(btn_Next, [this] { OnNext(); });
    bind(btn_Back, [this] { OnBack(); });
}

void UIMainScreen::start() {
    ui::setText(txt_TotalCash.get(), std::to_string(ui::gameCash()));
}

void UIStaticsScreen::awake() {
    bind(btn_Back, [this] { OnBack(); });
}

void UIStaticsScreen::start() {
    ui::setText(txt_PlayerName.get(),
                GameConfiguration::GetStringPrefsValue(GameConfiguration::characterSelected));
    ui::setText(txt_TotalCash.get(), std::to_string(ui::gameCash()));
}

} // namespace kex
