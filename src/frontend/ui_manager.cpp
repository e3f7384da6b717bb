/*
 * Drives the main menu by showing and hiding objects and by noting the current place in
 * currentState, which backBtnClick branches on. The click handlers of the pop-ups only toggle
 * their object and leave the state alone. Cash lives in the profile and the label is a copy, so
 * UpdateCash has to follow a change for it to show. On start the controller also hooks up the ads,
 * sets the first mission once and schedules the rate-us offer.
 */
#include "frontend/ui_manager.hpp"

#include "ads/ads_manager.hpp"
#include "frontend/ui_helpers.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "platform/app/open_url.hpp"
#include "platform/application.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/ui/text.hpp"

namespace kex {

void UIManager::fields(engine::FieldVisitor& visitor) {
    visitor.field("storeAppDetailsAddress", storeAppDetailsAddress);
    visitor.field("publisherPageAddress", publisherPageAddress);
    visitor.field("privacyPolicyAddress", privacyPolicyAddress);
    visitor.field("offerRateUs", offerRateUs);
}

void UIManager::awake() {
    // The first controller keeps the reference while it is set; a second one does not replace it.
    if (!instance) {
        instance = this;
    }
    UpdateCash();
}

void UIManager::start() {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->SetCanvas(&gameObject());
        ads->ShowMediationBannerTop();
    }
    ProfileStore& store = ProfileStore::instance();
    // Runs once per profile: the flag goes from 0 to 1, so later starts leave the current mission
    // number as it is.
    if (store.readInt(ProfileKeys::kMissionSet) == 0) {
        store.writeInt(ProfileKeys::kMissionSet, 1);
        CustomGameManager::currentMissionNumber = 0;
    }
    if (!Instance) {
        Instance = this;
    }
    // After this second rateZ puts the state to main, whatever was chosen in the meantime.
    invoke([this] { rateZ(); }, 1.0f, "rateZ");
}

void UIManager::UpdateCash() {
    ui::setText(totalCash.get(), std::to_string(ui::gameCash()));
}

void UIManager::SelectButton() {
    currentState = MainState::CharSelection;
    ui::show(MainMenuScreen.get(), false);
    ui::show(charRotCamera.get(), false);
    ui::show(CharSelectScreen.get(), true);
    ui::show(charCamera.get(), true);
}

void UIManager::backBtnClick() {
    switch (currentState) {
    case MainState::main:
        currentState = MainState::exit;
        if (AdsManager* ads = AdsManager::Instance.get()) {
            ads->OnExitScreen();
            ui::show(ExitScreen.get(), true);
        }
        break;
    case MainState::setting:
    case MainState::selection:
    case MainState::exit:
    case MainState::CharSelection:
        // Only the state changes here. From exit, back therefore returns to main and does not
        // quit: pressing it repeatedly gives main, exit, main.
        currentState = MainState::main;
        break;
    case MainState::rate:
    case MainState::moreGame:
    case MainState::privacyPolicy:
        break;
    }
}

// Names are matched exactly, case included, and an unknown one leaves the state unchanged. Only
// "Setting" also shows a screen; the others just record the state.
void UIManager::openMenu(const std::string& name) {
    if (name == "Setting") {
        currentState = MainState::setting;
        if (AdsManager* ads = AdsManager::Instance.get()) {
            ads->OnSettingsScreen();
        }
        engine::Log::info("SettingsButtonPressed");
        ui::show(SettingScreen.get(), true);
    } else if (name == "PlayerSelection") {
        currentState = MainState::selection;
    } else if (name == "rate") {
        currentState = MainState::rate;
    } else if (name == "moreGames") {
        currentState = MainState::moreGame;
    } else if (name == "privacyPolicy") {
        currentState = MainState::privacyPolicy;
    }
}

void UIManager::exitYesBtnClick() {
    engine::Application::quit();
}

void UIManager::exitNoBtnClick() {
    currentState = MainState::main;
    ui::show(ExitScreen.get(), false);
}

void UIManager::rateUsClicked() {
    ui::show(rateUsPopUp.get(), true);
}

void UIManager::rateBtnClick() {
    // Stops rateZ from offering again on later starts. The no button leaves the key alone, so the
    // offer can return.
    ProfileStore::instance().writeInt(ProfileKeys::kRateZ, 1);
    ui::show(rateUsPopUp.get(), false);
    engine::Application::openURL(storePageAddress());
}

void UIManager::rateNoBtnClick() {
    ui::show(rateUsPopUp.get(), false);
}

void UIManager::MoreGamesClicked() {
    ui::show(moreGamePopUp.get(), true);
}

void UIManager::MoreGamesYesBtnClick() {
    engine::Application::openURL(publisherPageAddress);
    ui::show(moreGamePopUp.get(), false);
}

void UIManager::MoreGamesNoBtnClick() {
    ui::show(moreGamePopUp.get(), false);
}

void UIManager::PrivacyClicked() {
    ui::show(privacyPolicyPopUp.get(), true);
}

void UIManager::PrivacyPolicyYesBtnClick() {
    engine::Application::openURL(privacyPolicyAddress);
    ui::show(privacyPolicyPopUp.get(), false);
}

void UIManager::PrivacyPolicyNoBtnClick() {
    ui::show(privacyPolicyPopUp.get(), false);
}

void UIManager::WatchVideoToContinue() {
    AdsManager* ads = AdsManager::Instance.get();
    // Without a video ready there is neither a request nor a reward.
    if (ads == nullptr || !ads->HasRewardedVideo()) {
        return;
    }
    // One constant serves the request and the grant, which keeps the two amounts equal. With 100
    // game cash the label reads 350 afterwards.
    constexpr int kReward = 250;
    ads->ShowRewardedVideo(RewardType::Cash, kReward);
    // Granted at the request, before the video has played.
    ui::addGameCash(kReward);
    UpdateCash();
}

void UIManager::rateZ() {
    currentState = MainState::main;
    if (offerRateUs && ProfileStore::instance().readInt(ProfileKeys::kRateZ) != 1) {
        rateUsClicked();
    }
}

// The base address must not carry a query of its own, as "?id=" is appended as it stands. Dots are
// unreserved, so an identifier such as "com.a.b" passes through unchanged.
std::string UIManager::storePageAddress() const {
    return storeAppDetailsAddress + "?id=" + ui::percentEncode(engine::Application::identifier());
}

} // namespace kex
