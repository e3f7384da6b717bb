#include "game/menu_script.hpp"

#include "ads/ads_manager.hpp"
#include "platform/log.hpp"

#include <memory>
#include <string>

namespace kex {

void MenuScript::start() {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->SetCanvas(&gameObject());
    }
}

void MenuScript::onDestroy() {
    // The ads manager outlives menus: leave no listener behind that points at this one.
    if (AdsManager* ads = AdsManager::Instance.get()) {
        for (int id : m_subscriptions) {
            ads->OnRewardedVideoCallBack.remove(id);
        }
    }
    m_subscriptions.clear();
}

void MenuScript::StartInterstitial() {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->ShowIntersitialAd();
    }
}

void MenuScript::ShowBannerBottom() {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->HideMediationBanner();
        ads->ShowMediationBannerBottom();
    }
}

void MenuScript::ShowBannerTop() {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->HideMediationBanner();
        ads->ShowMediationBannerTop();
    }
}

void MenuScript::RewardedVideo() {
    AdsManager* ads = AdsManager::Instance.get();
    if (ads == nullptr) {
        return;
    }
    // Each subscription removes itself when its result comes, not whichever was made last.
    auto id = std::make_shared<int>(0);
    *id = ads->OnRewardedVideoCallBack.add([this, id](RewardVideoResults results, RewardType, int value) {
        logReward(results, value);
        unsubscribe(*id);
    });
    m_subscriptions.push_back(*id);
    ads->ShowRewardedVideo(RewardType::Cash, 100);
}

void MenuScript::RewardedVideoTest(RewardVideoResults _results, RewardType /*_type*/, int _value) {
    logReward(_results, _value);
    // Called from outside a result, there is no own subscription to tell: the latest one goes.
    if (!m_subscriptions.empty()) {
        unsubscribe(m_subscriptions.back());
    }
}

void MenuScript::logReward(RewardVideoResults results, int value) {
    if (results == RewardVideoResults::Completed) {
        engine::Log::info("Rewarded Video reward: " + std::to_string(value));
    }
}

void MenuScript::unsubscribe(int id) {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->OnRewardedVideoCallBack.remove(id);
    }
    std::erase(m_subscriptions, id);
}

} // namespace kex
