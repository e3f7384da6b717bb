/*
 * Writes game state to the HUD's texts and switches its panels on request. It holds no counts or
 * timers itself: callers pass the values, and each method formats and shows them at once. Mission
 * panels are lists of objects, and choosing one for a mission hides its rivals first. Every scene
 * reference may be unset, in which case that part is skipped.
 */
#include "missions/ui_game_play_manager.hpp"

#include "ads/ads_manager.hpp"
#include "game/game_configuration.hpp"
#include "missions/hud_text.hpp"
#include "missions/mission_point.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace kex {

namespace {

using Panel = std::vector<engine::Ref<engine::GameObject>>;

void showAll(const Panel& panel, bool show) {
    for (const engine::Ref<engine::GameObject>& go : panel) {
        if (go) {
            go->setActive(show);
        }
    }
}

void setText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->setText(value);
    }
}

// The label shows what is left: a total of 120 with 45 ridden passes 75 to the clock. The text is
// refreshed even when enable is false; only the alpha tells the two states apart.
void rideTimer(const engine::Ref<engine::Text>& text, float totalTime, float rideTime, bool enable) {
    if (!text) {
        return;
    }
    text->setText(hud::ClockText(static_cast<double>(totalTime) - static_cast<double>(rideTime)));
    text->crossFadeAlpha(enable ? 1.0f : 0.5f, 1.0f, true);
}

} // namespace

// A second HUD leaves the registered one in place but still does the rest: it hands its own object
// to the ads manager as canvas and shows the saved cash.
void UIGamePlayManager::start() {
    if (!Instance) {
        Instance = this;
    }
    if (AdsManager::Instance) {
        AdsManager::Instance->SetCanvas(&gameObject());
        AdsManager::Instance->ShowMediationBannerTop();
    }
    UpdateCollectedCash(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey));
}

// The value is the full amount to display, not an increase.
void UIGamePlayManager::UpdateCollectedCash(int value) {
    engine::Log::info(std::to_string(value));
    setText(CashTxt, "$ " + std::to_string(value));
}

void UIGamePlayManager::SetCallerStatus(bool show) {
    if (CallerPanel) {
        CallerPanel->setActive(show);
    }
}

void UIGamePlayManager::SetShootBtnStatus(bool show) {
    if (ShootBtn) {
        ShootBtn->setActive(show);
    }
}

void UIGamePlayManager::ResetMissionUI() {
    for (const Panel* panel : {&OnCiviliansKillsMissionUI, &OnGangsterKillsMissionUI, &OnBikeRidingMissionUI,
                               &OnCarRidingMissionUI}) {
        showAll(*panel, false);
    }
}

void UIGamePlayManager::UpdateMissionMainUI(const MissionPoint& mp) {
    using GameDreln::LevelType;
    // The box panel is the default, so every mission kind the switch does not name ends up with
    // it.
    const Panel* chosen = &OnBoxDelivery;
    switch (mp.typeOfLevel) {
    case LevelType::Ultimate_Killing:
        chosen = &OnCiviliansKillsMissionUI;
        break;
    case LevelType::Kill_Gangsters:
        chosen = &OnGangsterKillsMissionUI;
        break;
    case LevelType::Vehicle_Steeling_Roaming:
        chosen = &OnCarRidingMissionUI;
        break;
    case LevelType::Bike_Steeling_Roaming:
        chosen = &OnBikeRidingMissionUI;
        break;
    default:
        break;
    }
    // The four counted kinds leave the box panel alone; the box kinds hide the four.
    for (const Panel* panel : {&OnCiviliansKillsMissionUI, &OnGangsterKillsMissionUI, &OnCarRidingMissionUI,
                               &OnBikeRidingMissionUI}) {
        // The chosen panel is skipped so it is not switched off and on again. Hiding the others
        // before showing it also means an object listed in two panels ends up visible.
        if (panel != chosen) {
            showAll(*panel, false);
        }
    }
    showAll(*chosen, true);
}

void UIGamePlayManager::UpdateCivilianKillsCount(int kills) {
    setText(CiviliansKillCountTxt, std::to_string(kills));
}

// Shown as a fraction, for instance 3/10 after three of ten kills.
void UIGamePlayManager::UpdateTargetKillsCount(int killTarget, int totalTarget) {
    engine::Log::info("Killed: " + std::to_string(killTarget));
    setText(GangsterKillCountTxt, std::to_string(killTarget) + "/" + std::to_string(totalTarget));
}

// Only the current threat counts: the meter appears from 1 upwards and goes at 0.
void UIGamePlayManager::UpdatePoliceThreatStatus(int currentThreat, int /*totalThreat*/) {
    if (PoliceThreat) {
        PoliceThreat->setActive(currentThreat > 0);
    }
}

void UIGamePlayManager::SetTimer(float t) {
    setText(TimerTxt, hud::ClockText(t));
}

void UIGamePlayManager::SetCarTimer(float totalTime, float rideTime, bool enable) {
    rideTimer(_carRideTimeTxt, totalTime, rideTime, enable);
}

void UIGamePlayManager::SetBikeTimer(float totalTime, float rideTime, bool enable) {
    rideTimer(_bikeRideTimeTxt, totalTime, rideTime, enable);
}

} // namespace kex
