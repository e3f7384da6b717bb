#pragma once

#include "ads/ads_placement.hpp"
#include "ads/ads_types.hpp"
#include "game/base/multicast.hpp"
#include "platform/component.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace kex {

class AdMediation;

/// The one gateway between the game and the ad network: interstitials at the fixed placements, banners
/// and rewarded videos. Lives for the whole run; a later copy removes itself. Every placement and request
/// is recorded (requests()) and logged; an interstitial or video is shown only when the installed ad
/// network reports one ready, so with no network installed nothing is ever shown.
class AdsManager : public engine::Behaviour, public AdsPlacement {
    ENGINE_COMPONENT(AdsManager)
  public:
    using RewardedVideoCallBack = Multicast<RewardVideoResults, RewardType, int>;

    /// The live manager; empty when none exists (callers then skip their ads calls).
    static inline engine::Ref<AdsManager> Instance;

    /// Development setting: wipe the whole profile when a manager is created.
    bool clearProfileAtStart{false};
    /// Canvas under which dialogs and loading overlays are parented; screens set it.
    engine::Ref<engine::GameObject> CanvasObj;
    RewardType _rewardType{RewardType::Cash};
    int _rewardValue{0};
    RewardVideoResults _rewardVideoResults{RewardVideoResults::Completed};
    /// Subscribers to rewarded-video results.
    RewardedVideoCallBack OnRewardedVideoCallBack;

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;

    void OnLoading() override;
    void OnHomeButton() override;
    void OnNextButton() override;
    void OnReplayButton() override;
    void OnGamePause() override;
    void OnGameFail() override;
    void OnGameComplete() override;
    void OnMoreGames() override;
    void OnExitScreen() override;
    void OnSettingsScreen() override;

    /// Shows an interstitial when one is ready.
    void ShowIntersitialAd();
    [[nodiscard]] bool HasInterstitial();
    /// Loads a standard-size banner at the top / bottom, then displays it.
    void ShowMediationBannerTop();
    void ShowMediationBannerBottom();
    /// Hides the banner, then destroys it.
    void HideMediationBanner();
    [[nodiscard]] bool HasRewardedVideo();
    /// Remembers the reward, arms the one-shot reward report and shows a video when one is available.
    void ShowRewardedVideo(RewardType rewardType, int rewardAmount);
    void SetCanvas(engine::GameObject* canvas);
    [[nodiscard]] engine::GameObject* GetCanvas() const;

    /// Installs the ad network (none by default).
    void setMediation(std::shared_ptr<AdMediation> mediation);
    [[nodiscard]] AdMediation* mediation() const { return m_mediation.get(); }
    /// The network's "rewarded" event: reports Completed with the pending reward, once per request.
    void rewardedVideoRewarded();

    /// Every placement and request, by its operation name, in call order.
    [[nodiscard]] const std::vector<std::string>& requests() const { return m_requests; }
    [[nodiscard]] int requestCount(std::string_view name) const;

  private:
    void placement(std::string_view name);
    void record(std::string_view name);

    std::shared_ptr<AdMediation> m_mediation;
    std::vector<std::string> m_requests;
    bool m_rewardArmed{false};
};

} // namespace kex
