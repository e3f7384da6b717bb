#pragma once

#include <string>
#include <vector>

namespace kex {

/// What the run's ads did, kept by the ads manager for the main job's report: every interstitial call
/// point heard and whether it showed one, the full-screen ads and banners that came and went, every
/// rewarded request and how its video ended, and the country lookup. Keys never enter it.
struct AdsActivity {
    struct Placement {
        std::string name;
        bool shown{false};
    };
    std::vector<Placement> placements;
    int interstitialsOpened{0};
    int interstitialsClosed{0};
    int bannersPresented{0};
    int bannersDismissed{0};
    /// Each ShowRewardedVideo: "Cash 250", with " (none available)" when nothing could be shown.
    std::vector<std::string> rewardedRequests;
    /// How each video ended: "Completed Cash 250", "Skipped", "Failed (why)".
    std::vector<std::string> rewardedResults;
    /// The country lookup: "not looked up", "pending", "failed (why)", "country DE", ...
    std::string countryLookup{"not looked up"};
    /// What the last StartConsent() did.
    std::string consentQuestion;
};

} // namespace kex
