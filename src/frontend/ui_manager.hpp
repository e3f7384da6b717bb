#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <string>

namespace kex {

/// The main menu's states.
enum class MainState : std::int32_t {
    main = 0,
    setting = 1,
    selection = 2,
    exit = 3,
    rate = 4,
    moreGame = 5,
    privacyPolicy = 6,
    CharSelection = 7,
};

/// The main-menu controller: a small state machine over the menu's screens, the exit confirmation,
/// the rate-us, more-games and privacy-policy pop-ups, the cash label and a video for game cash.
class UIManager : public engine::Behaviour {
    ENGINE_COMPONENT(UIManager)
  public:
    /// Set when a controller is created, if empty: the one other menu code uses.
    static inline engine::Ref<UIManager> instance;
    /// Set when a controller starts, if empty.
    static inline engine::Ref<UIManager> Instance;

    engine::Ref<engine::GameObject> MainMenuScreen;
    engine::Ref<engine::GameObject> charRotCamera;
    engine::Ref<engine::GameObject> CharSelectScreen;
    engine::Ref<engine::GameObject> charCamera;
    engine::Ref<engine::GameObject> SettingScreen;
    engine::Ref<engine::GameObject> ExitScreen;
    engine::Ref<engine::GameObject> rateUsPopUp;
    engine::Ref<engine::GameObject> moreGamePopUp;
    engine::Ref<engine::GameObject> privacyPolicyPopUp;
    engine::Ref<engine::Text> totalCash;
    MainState currentState{MainState::main};

    /// The store's app-details page; the application identifier follows as "?id=".
    std::string storeAppDetailsAddress{"https://play.google.com/store/apps/details"};
    /// The publisher's page in the store.
    std::string publisherPageAddress{"https://play.google.com/store/apps/developer?id=Kex+Games"};
    std::string privacyPolicyAddress{"https://kexgames.example/privacy-policy"};
    /// Whether the rate-us pop-up opens by itself one second after start while "rateZ" is not 1.
    bool offerRateUs{false};

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void start() override;

    /// totalCash shows the game cash.
    void UpdateCash();
    void SelectButton();
    void backBtnClick();
    void openMenu(const std::string& name);
    /// Quits the application.
    void exitYesBtnClick();
    void exitNoBtnClick();
    void rateUsClicked();
    void rateBtnClick();
    void rateNoBtnClick();
    void MoreGamesClicked();
    void MoreGamesYesBtnClick();
    void MoreGamesNoBtnClick();
    void PrivacyClicked();
    void PrivacyPolicyYesBtnClick();
    void PrivacyPolicyNoBtnClick();
    /// With a video available: asks for a 250 game-cash video and grants the cash at once.
    void WatchVideoToContinue();
    /// Runs one second after start: state main (and the rate-us offer when asked for).
    void rateZ();

    /// The store page address for this application.
    [[nodiscard]] std::string storePageAddress() const;
};

} // namespace kex
