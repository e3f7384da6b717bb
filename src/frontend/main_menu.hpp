#pragma once

#include "frontend/ui_base_screen.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kex {

/// The title screen: a slideshow of pictures, the player's name and store cash, and the play,
/// watch-video and share buttons.
class MainMenu : public UIBaseScreen {
    ENGINE_COMPONENT(MainMenu)
  public:
    std::vector<std::shared_ptr<engine::Sprite>> MainScreens;
    engine::Ref<engine::Image> MainScreen;
    float timeToStay{10.0f}; ///< seconds one picture stays
    float timeOfFade{0.2f};  ///< seconds of a cross-fade
    bool _playScreens{false};
    int indexOfScreen{0};
    float timerScreen{0.0f};
    float timerFade{0.0f};
    engine::Ref<engine::Text> SelectedPlayerNameTxt;
    engine::Ref<engine::Text> PlayerCashTxt;
    engine::Ref<engine::Button> WatchVideoBtn;
    engine::Ref<engine::Button> SocializeBtn;
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::Button> cashBtn;
    engine::Ref<engine::Button> exitBtn;
    bool isMainMenu{false};
    bool isReady{true};
    std::string TextInfo;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;

    void PlayerCashUpdated(int PlayerCash) override;
    void PlayerInfo(const std::string& PlayerName) override;

    void SwitchToggleMainMenu() { isMainMenu = !isMainMenu; }
    void SwitchToggle() { isReady = !isReady; }
};

} // namespace kex
