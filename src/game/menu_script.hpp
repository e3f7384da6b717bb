#pragma once

#include "ads/ads_types.hpp"
#include "platform/component.hpp"

#include <vector>

namespace kex {

/// A few ad buttons: interstitial, banners and a test rewarded video.
class MenuScript : public engine::Behaviour {
    ENGINE_COMPONENT(MenuScript)
  public:
    void start() override;
    void onDestroy() override;

    void StartInterstitial();
    void ShowBannerBottom();
    void ShowBannerTop();
    /// Asks for a 100 cash video and listens for its result; grants nothing itself.
    void RewardedVideo();
    /// Logs a completed reward; in every case stops listening.
    void RewardedVideoTest(RewardVideoResults _results, RewardType _type, int _value);

  private:
    static void logReward(RewardVideoResults results, int value);
    void unsubscribe(int id);

    std::vector<int> m_subscriptions;
};

} // namespace kex
