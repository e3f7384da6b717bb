/*
 * Stands in for an ad network by writing each command it receives to a list of strings, which
 * tests compare or count. Readiness queries return the test's flags and leave no entry. Showing an
 * ad changes no flag, so a test that wants the ad used up clears the flag itself.
 */
#pragma once

#include "kits/ads/ad_mediation.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kex::test {

/// An ad network whose readiness the test sets; it records what the ads manager asked of it and raises
/// events only when the test calls its events' raise().
class ScriptedMediation : public kit::AdMediation {
  public:
    bool interstitialReady{false};
    bool rewardedAvailable{false};
    // In order of arrival, with arguments folded into the text, as in "loadBanner top".
    std::vector<std::string> calls;

    void init(std::string_view appKey, kit::AdUnit unit) override {
        // The key itself is not kept, only a " (no key)" suffix when it is empty.
        calls.push_back("init " + std::string(kit::toString(unit)) + (appKey.empty() ? " (no key)" : ""));
    }
    void validateIntegration() override { calls.emplace_back("validateIntegration"); }
    void setConsent(bool consent) override {
        calls.emplace_back(consent ? "setConsent true" : "setConsent false");
    }
    void loadInterstitial() override { calls.emplace_back("loadInterstitial"); }
    bool isInterstitialReady() override { return interstitialReady; }
    void showInterstitial() override { calls.emplace_back("showInterstitial"); }
    void loadBanner(kit::BannerPosition position) override {
        calls.emplace_back(position == kit::BannerPosition::Top ? "loadBanner top" : "loadBanner bottom");
    }
    void displayBanner() override { calls.emplace_back("displayBanner"); }
    void hideBanner() override { calls.emplace_back("hideBanner"); }
    void destroyBanner() override { calls.emplace_back("destroyBanner"); }
    bool isRewardedVideoAvailable() override { return rewardedAvailable; }
    void showRewardedVideo(std::string_view /*placement*/) override {
        calls.emplace_back("showRewardedVideo");
    }

    // Matches whole entries: after "loadBanner top", counting "loadBanner" gives 0.
    [[nodiscard]] int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
};

} // namespace kex::test
