#include "ads/ads_manager.hpp"

#include "ads/ad_mediation.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/scene.hpp"

#include <algorithm>

namespace kex {

void AdsManager::fields(engine::FieldVisitor& visitor) {
    visitor.field("clearProfileAtStart", clearProfileAtStart);
    visitor.field("_rewardValue", _rewardValue);
}

void AdsManager::awake() {
    if (!Instance) {
        Instance = this;
        engine::dontDestroyOnLoad(gameObject());
    } else {
        engine::Object::destroy(gameObject());
    }
    if (clearProfileAtStart) {
        (void)ProfileStore::instance().clearAll();
    }
}

void AdsManager::record(std::string_view name) {
    m_requests.emplace_back(name);
}

int AdsManager::requestCount(std::string_view name) const {
    return static_cast<int>(std::count(m_requests.begin(), m_requests.end(), name));
}

void AdsManager::placement(std::string_view name) {
    record(name);
    const bool ready = m_mediation && m_mediation->isInterstitialReady();
    engine::Log::info("Ad placement " + std::string(name) +
                      (ready ? ": interstitial shown" : ": no interstitial ready"));
    if (ready) {
        m_mediation->showInterstitial();
    }
}

void AdsManager::OnLoading() {
    placement("OnLoading");
}
void AdsManager::OnHomeButton() {
    placement("OnHomeButton");
}
void AdsManager::OnNextButton() {
    placement("OnNextButton");
}
void AdsManager::OnReplayButton() {
    placement("OnReplayButton");
}
void AdsManager::OnGamePause() {
    placement("OnGamePause");
}
void AdsManager::OnGameFail() {
    placement("OnGameFail");
}
void AdsManager::OnGameComplete() {
    placement("OnGameComplete");
}
void AdsManager::OnMoreGames() {
    placement("OnMoreGames");
}
void AdsManager::OnExitScreen() {
    placement("OnExitScreen");
}
void AdsManager::OnSettingsScreen() {
    placement("OnSettingsScreen");
}

void AdsManager::ShowIntersitialAd() {
    record("ShowIntersitialAd");
    if (HasInterstitial()) {
        m_mediation->showInterstitial();
    }
}

bool AdsManager::HasInterstitial() {
    return m_mediation && m_mediation->isInterstitialReady();
}

void AdsManager::ShowMediationBannerTop() {
    record("ShowMediationBannerTop");
    engine::Log::info("Ad banner requested at the top");
    if (m_mediation) {
        m_mediation->loadBanner(BannerPosition::Top);
        m_mediation->displayBanner();
    }
}

void AdsManager::ShowMediationBannerBottom() {
    record("ShowMediationBannerBottom");
    engine::Log::info("Ad banner requested at the bottom");
    if (m_mediation) {
        m_mediation->loadBanner(BannerPosition::Bottom);
        m_mediation->displayBanner();
    }
}

void AdsManager::HideMediationBanner() {
    record("HideMediationBanner");
    if (m_mediation) {
        m_mediation->hideBanner();
        m_mediation->destroyBanner();
    }
}

bool AdsManager::HasRewardedVideo() {
    return m_mediation && m_mediation->isRewardedVideoAvailable();
}

void AdsManager::ShowRewardedVideo(RewardType rewardType, int rewardAmount) {
    record("ShowRewardedVideo");
    _rewardValue = rewardAmount;
    _rewardType = rewardType;
    m_rewardArmed = true;
    const bool available = HasRewardedVideo();
    engine::Log::info("Rewarded video requested: " + std::string(toString(rewardType)) + " " +
                      std::to_string(rewardAmount) + (available ? "" : " (none available)"));
    if (available) {
        m_mediation->showRewardedVideo();
    }
}

void AdsManager::rewardedVideoRewarded() {
    if (!m_rewardArmed) {
        return;
    }
    m_rewardArmed = false;
    _rewardVideoResults = RewardVideoResults::Completed;
    OnRewardedVideoCallBack.invoke(RewardVideoResults::Completed, _rewardType, _rewardValue);
}

void AdsManager::SetCanvas(engine::GameObject* canvas) {
    CanvasObj = canvas;
}

engine::GameObject* AdsManager::GetCanvas() const {
    return CanvasObj.get();
}

void AdsManager::setMediation(std::shared_ptr<AdMediation> mediation) {
    m_mediation = std::move(mediation);
}

} // namespace kex
