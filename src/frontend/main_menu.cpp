/*
 * Binds the main menu's buttons and runs its picture slideshow. Two timers drive update:
 * timerScreen counts how long a picture stays, then timerFade counts the fade-out, after which the
 * next picture is put in and both start again. The remaining methods write the player's cash and
 * name to their labels.
 */
#include "frontend/main_menu.hpp"

#include "frontend/ui_helpers.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace kex {

namespace {

/// Replaces a button's code-added listeners with one.
void rebind(engine::Button* button, std::function<void()> fn) {
    if (button != nullptr) {
        // Clearing first keeps one action per button even if start were to run again.
        button->onClick().removeAllListeners();
        button->onClick().addListener(std::move(fn));
    }
}

} // namespace

void MainMenu::fields(engine::FieldVisitor& visitor) {
    visitor.field("timeToStay", timeToStay);
    visitor.field("timeOfFade", timeOfFade);
    visitor.field("_playScreens", _playScreens);
    visitor.field("indexOfScreen", indexOfScreen);
    visitor.field("isMainMenu", isMainMenu);
    visitor.field("isReady", isReady);
    visitor.field("TextInfo", TextInfo);
}

void MainMenu::start() {
    rebind(WatchVideoBtn.get(), [this] { WatchVideo(); });
    rebind(SocializeBtn.get(), [this] { ShareGame(); });
    rebind(PlayBtn.get(), [this] { PlayGame(); });
    // The empty action drops earlier code-added listeners, so a press does nothing through them.
    rebind(cashBtn.get(), [] {});
}

void MainMenu::update() {
    if (!_playScreens) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    timerScreen += dt;
    // With timeToStay 5 and timeOfFade 1, the picture is held for 5 seconds and swapped about 1
    // second later.
    if (timerScreen < timeToStay) {
        if (MainScreen) {
            MainScreen->crossFadeAlpha(1.0f, timeOfFade, false);
        }
        return;
    }
    timerFade += dt;
    if (MainScreen) {
        MainScreen->crossFadeAlpha(0.0f, timeOfFade, false);
    }
    // The swap waits for the full fade time, so the picture changes when it should be faded out.
    if (timerFade >= timeOfFade) {
        timerScreen = 0.0f;
        timerFade = 0.0f;
        if (MainScreens.empty()) {
            engine::Log::error("MainScreens is empty: the slideshow has no picture to show");
            // Stopping the slideshow here means the error is logged once and not on every cycle.
            _playScreens = false;
            return;
        }
        // indexOfScreen is an exposed field and may not fit the list. The old picture then stays
        // for another full cycle, because the timers were already reset.
        if (!ui::checkIndex("MainScreens", indexOfScreen, MainScreens.size())) {
            indexOfScreen = 0;
            return;
        }
        if (MainScreen) {
            MainScreen->setOverrideSprite(MainScreens[static_cast<std::size_t>(indexOfScreen)]);
        }
        ++indexOfScreen;
        // Wraps round: three pictures are shown as 0, 1, 2, 0.
        if (indexOfScreen >= static_cast<int>(MainScreens.size())) {
            indexOfScreen = 0;
        }
    }
}

void MainMenu::PlayerCashUpdated(int PlayerCash) {
    ui::setText(PlayerCashTxt.get(), "$ " + std::to_string(PlayerCash));
}

void MainMenu::PlayerInfo(const std::string& PlayerName) {
    ui::setText(SelectedPlayerNameTxt.get(), PlayerName);
}

} // namespace kex
