#pragma once

#include "ads/ad_mediation.hpp"

#include <string>
#include <vector>

namespace kex::test {

/// An ad network whose readiness the test sets; it records what the ads manager asked of it.
class ScriptedMediation : public AdMediation {
  public:
    bool interstitialReady{false};
    bool rewardedAvailable{false};
    std::vector<std::string> calls;

    bool isInterstitialReady() override { return interstitialReady; }
    void showInterstitial() override { calls.emplace_back("showInterstitial"); }
    void loadBanner(BannerPosition position) override {
        calls.emplace_back(position == BannerPosition::Top ? "loadBanner top" : "loadBanner bottom");
    }
    void displayBanner() override { calls.emplace_back("displayBanner"); }
    void hideBanner() override { calls.emplace_back("hideBanner"); }
    void destroyBanner() override { calls.emplace_back("destroyBanner"); }
    bool isRewardedVideoAvailable() override { return rewardedAvailable; }
    void showRewardedVideo() override { calls.emplace_back("showRewardedVideo"); }

    [[nodiscard]] int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
};

} // namespace kex::test
