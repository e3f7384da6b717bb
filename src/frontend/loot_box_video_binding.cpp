/*
 * Forwards completed rewarded videos from the ads manager to the loot-box screen for as long as
 * this component is enabled.
 */
#include "frontend/loot_box_video_binding.hpp"

#include "ads/ads_manager.hpp"
#include "frontend/loot_box_screen.hpp"

namespace kex::LootBox {

void LootBoxVideoBinding::start() {
    subscribe();
}

void LootBoxVideoBinding::onEnable() {
    subscribe();
}

void LootBoxVideoBinding::onDisable() {
    // Removes the callback from the manager it was added to, which was remembered for this
    // purpose.
    if (m_ads && m_subscription != 0) {
        m_ads->OnRewardedVideoCallBack.remove(m_subscription);
    }
    m_subscription = 0;
    m_ads = nullptr;
}

void LootBoxVideoBinding::subscribe() {
    AdsManager* ads = AdsManager::Instance.get();
    // Both onEnable and start come here: the second call retries if no manager existed yet, and a
    // nonzero id stops a double subscription.
    if (ads == nullptr || m_subscription != 0) {
        return;
    }
    m_ads = ads;
    m_subscription = ads->OnRewardedVideoCallBack.add([this](RewardVideoResults result, RewardType, int) {
        if (result == RewardVideoResults::Completed && screen && screen->isActiveAndEnabled()) {
            screen->VideoCompleted();
        }
    });
}

} // namespace kex::LootBox
