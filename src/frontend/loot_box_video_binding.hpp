#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

#include <cstdint>

namespace kex {
class AdsManager;
}

namespace kex::LootBox {

class LootBoxScreen;

/// Scene wiring: a rewarded video that ends Completed while the loot-box screen is enabled lets the
/// player collect the current box's prize.
class LootBoxVideoBinding : public engine::Behaviour {
    ENGINE_COMPONENT(LootBoxVideoBinding)
  public:
    engine::Ref<LootBoxScreen> screen;

    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void subscribe();
    engine::Ref<AdsManager> m_ads;
    int m_subscription{0};
};

} // namespace kex::LootBox
