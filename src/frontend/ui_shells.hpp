#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

namespace kex {

/// A main screen shell: six buttons bound to empty handlers and the game cash label.
class UIMainScreen : public engine::Behaviour {
    ENGINE_COMPONENT(UIMainScreen)
  public:
    engine::Ref<engine::Button> btn_SettingScreen;
    engine::Ref<engine::Button> btn_StaticsScreen;
    engine::Ref<engine::Button> btn_ShopScreen;
    engine::Ref<engine::Button> btn_FreeCash;
    engine::Ref<engine::Button> btn_Next;
    engine::Ref<engine::Button> btn_Back;
    engine::Ref<engine::Text> txt_TotalCash;

    void awake() override;
    void start() override;

    void OnSettingScreen() {}
    void OnStaticsScreen() {}
    void OnShopScreen() {}
    void OnFreeCash() {}
    void OnNext() {}
    void OnBack() {}
};

/// A statistics screen shell: the selected character's stored name and the game cash.
class UIStaticsScreen : public engine::Behaviour {
    ENGINE_COMPONENT(UIStaticsScreen)
  public:
    engine::Ref<engine::Button> btn_Back;
    engine::Ref<engine::Text> txt_PlayerName;
    engine::Ref<engine::Text> txt_TotalCash;
    engine::Ref<engine::Text> txt_TotalGamePlayTime;

    void awake() override;
    void start() override;
    void OnBack() {}
};

/// Shop screen shell; no behaviour.
class UIShopScreen : public engine::Behaviour {
    ENGINE_COMPONENT(UIShopScreen)
  public:
    engine::Ref<engine::Button> btn_;
    engine::Ref<engine::Button> btn_Back;
};

/// Shop item shell; no behaviour.
class UIShopItem : public engine::Behaviour {
    ENGINE_COMPONENT(UIShopItem)
};

/// Loading screen shell; no behaviour.
class UILoadingScreen : public engine::Behaviour {
    ENGINE_COMPONENT(UILoadingScreen)
};

} // namespace kex
