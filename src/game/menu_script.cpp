#include "game/menu_script.hpp"

#include "ads/ads_manager.hpp"
#include "platform/log.hpp"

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
    m_subscriptions.push_back(
        ads->OnRewardedVideoCallBack.add([this](RewardVideoResults results, RewardType type, int value) {
            RewardedVideoTest(results, type, value);
        }));
    ads->ShowRewardedVideo(RewardType::Cash, 100);
}

void MenuScript::RewardedVideoTest(RewardVideoResults _results, RewardType /*_type*/, int _value) {
    if (_results == RewardVideoResults::Completed) {
        engine::Log::info("Rewarded Video reward: " + std::to_string(_value));
    }
    if (m_subscriptions.empty()) {
        return;
    }
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->OnRewardedVideoCallBack.remove(m_subscriptions.back());
    }
    m_subscriptions.pop_back();
}

} // namespace kex
