#pragma once

#include <cstdint>

namespace kex {

/// Where a banner sits on the screen.
enum class BannerPosition : std::uint8_t { Top = 0, Bottom = 1 };

/// The ad-mediation network as the ads manager drives it. With none installed nothing is ever ready,
/// so no interstitial or video is shown.
class AdMediation {
  public:
    virtual ~AdMediation() = default;

    [[nodiscard]] virtual bool isInterstitialReady() = 0;
    virtual void showInterstitial() = 0;
    /// Loads a standard-size banner at that edge (not yet displayed).
    virtual void loadBanner(BannerPosition position) = 0;
    virtual void displayBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;
    [[nodiscard]] virtual bool isRewardedVideoAvailable() = 0;
    /// Starts a rewarded video; the network reports the reward later through
    /// AdsManager::rewardedVideoRewarded().
    virtual void showRewardedVideo() = 0;

  protected:
    AdMediation() = default;
    AdMediation(const AdMediation&) = default;
    AdMediation& operator=(const AdMediation&) = default;
};

} // namespace kex
