/*
 * Checks the text of the ads report against short runs of the ads manager on a simulated network.
 * A table case may adjust the network settings, boots a manager, plays some calls on it, lets
 * frames run and then looks for the expected lines in the printed report. The second test
 * assembles managers by hand to cover the three ways a key is described, and ends with a missing
 * manager and a network of another kind. Table managers are destroyed, and one frame stepped,
 * before the next is created.
 */
#include "ads/ads_manager.hpp"
#include "ads/ads_report.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "support/scripted_mediation.hpp"
#include "support/simulated_ads.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kex {
namespace {

class AdsReportTest : public test::SimulatedAds {
  protected:
    // Takes a pointer rather than a reference because a null manager is a valid input with a
    // report of its own.
    static std::string report(const AdsManager* manager) {
        std::ostringstream out;
        printAdsReport(out, manager);
        return out.str();
    }
};

TEST_F(AdsReportTest, SaysWhatTheRunsAdsDid) {
    struct Case {
        const char* why;
        std::function<void(kit::SimulatedAdSettings&)> configure;
        std::function<void(AdsManager&)> play;
        std::vector<std::string> lines;
    };
    // A case lists just the lines it is about. They are matched as substrings, so the rest of the
    // report may hold anything. A null configure leaves the quick settings as they are.
    const Case cases[] = {
        {"a pause ad at time scale 0 closes on real time; after a no-fill placements stay idle",
         [](kit::SimulatedAdSettings& s) {
             // The first interstitial fills and the pause shows it; the next gets no fill, so both
             // OnGameFail calls are heard and neither is shown.
             s.interstitialScript = {"fill", "no fill"};
         },
         [this](AdsManager& m) {
             // Game time stands still during the 1.5 s, so the ad can close here by real time
             // alone. The scale is global and would stay at 0 for later frames, so it goes back to
             // 1 before the fail calls.
             engine::Time::setTimeScale(0.0f);
             m.OnGamePause();
             run(1.5f);
             engine::Time::setTimeScale(1.0f);
             m.OnGameFail();
             m.OnGameFail();
         },
         {"  put on screen: interstitial\n",
          "  placements heard: OnGamePause (1 heard, 1 shown), OnGameFail (2 heard, 0 shown)\n",
          "  interstitials: 1 shown, 1 closed\n"}},
        {"a bottom banner shown, then hidden and destroyed twice",
         nullptr,
         [this](AdsManager& m) {
             m.ShowMediationBannerBottom();
             run(0.5f);
             m.HideBanner();
         },
         {"  put on screen: banner bottom\n",
          "  banner: not showing, last asked at the bottom (1 presented, 1 dismissed)\n"}},
        {"a top banner still up",
         nullptr,
         [this](AdsManager& m) {
             m.ShowMediationBannerTop();
             run(0.5f);
         },
         {"  banner: showing, last asked at the top (1 presented, 0 dismissed)\n"}},
        {"a completed video",
         nullptr,
         [](AdsManager& m) { m.ShowRewardedVideo(RewardType::Cash, 250); },
         {"  rewarded requests: Cash 250\n", "  rewarded results: Completed Cash 250\n"}},
        {"a skipped video",
         [](kit::SimulatedAdSettings& s) { s.rewardedOutcomes = {"skipped"}; },
         [](AdsManager& m) { m.ShowRewardedVideo(RewardType::Cash, 200); },
         {"  rewarded results: Skipped\n"}},
        {"a video that cannot play",
         [](kit::SimulatedAdSettings& s) { s.rewardedOutcomes = {"failed"}; },
         [](AdsManager& m) { m.ShowRewardedVideo(RewardType::Cash, 200); },
         {"  rewarded results: Failed (the video could not be played)\n"}},
        {"two requests, one video: one result, with the second's reward",
         nullptr,
         [](AdsManager& m) {
             // The second request finds no video available, yet its reward replaces the first one:
             // Grenades 3 is asked for, then Cash 200, and the single video pays Cash 200.
             m.ShowRewardedVideo(RewardType::Grenades, 3);
             m.ShowRewardedVideo(RewardType::Cash, 200);
         },
         {"  rewarded requests: Grenades 3, Cash 200 (none available)\n",
          "  rewarded results: Completed Cash 200\n"}},
        {"no video to show",
         [](kit::SimulatedAdSettings& s) { s.rewardedFill = 0.0f; },
         [](AdsManager& m) { m.ShowRewardedVideo(RewardType::Cash, 250); },
         {"  rewarded requests: Cash 250 (none available)\n", "  rewarded results: none\n"}},
        {"nothing asked of the manager",
         nullptr,
         [](AdsManager&) {},
         {"  network: simulated, test key\n", "  placements heard: none\n",
          "  interstitials: 0 shown, 0 closed\n",
          "  banner: not showing, last asked at the top (0 presented, 0 dismissed)\n",
          "  country lookup: not looked up\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        kit::SimulatedAdSettings settings = quick();
        if (c.configure) {
            c.configure(settings);
        }
        AdsManager& manager = boot(settings);
        // Half a second gives the network time to start and load before the calls; the 2 s after
        // them let videos and banners finish before the report is taken.
        run(0.5f);
        c.play(manager);
        run(2.0f);
        const std::string text = report(&manager);
        // With position 0, rfind can match at the start alone, so this checks that the report
        // opens with its heading.
        EXPECT_EQ(text.rfind("ads:\n", 0), 0u) << text;
        for (const std::string& line : c.lines) {
            EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << text;
        }
        // The destruction is completed by the step, so the next case boots without the old manager
        // around.
        engine::Object::destroy(manager.gameObject());
        runtime.step(0.05f);
    }
}

TEST_F(AdsReportTest, NamesTheKindOfKeyAndNeverTheKey) {
    struct Case {
        bool testMode;
        const char* key;
        const char* says;
    };
    const Case cases[] = {
        {true, "c0ffee-77-secret", "  network: simulated, test key\n"},
        {false, "c0ffee-77-secret", "  network: simulated, key set\n"},
        {false, "", "  network: simulated, no key\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        engine::GameObject& go = engine::GameObject::create("AdsManager");
        // Inactive while it is assembled, so that settings, mode and key are in place before the
        // manager starts on activation.
        go.setActive(false);
        go.addComponent<kit::SimulatedAdNetwork>().settings = quick();
        auto& manager = go.addComponent<AdsManager>();
        manager.TestMode = c.testMode;
        manager.mediationAppKey = c.key;
        go.setActive(true);
        run(0.5f);
        manager.OnHomeButton();
        run(0.5f);
        const std::string text = report(&manager);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // Searching for the first part of the key also catches one that is printed cut short.
        EXPECT_EQ(text.find("c0ffee"), std::string::npos) << text;
        EXPECT_EQ(text.find(manager.testAppKey), std::string::npos) << text;
        engine::Object::destroy(go);
        runtime.step(0.05f);
    }
    EXPECT_EQ(report(nullptr), "ads:\n  no ads manager\n");

    // Another network: named as installed, with no list of its own of what it showed.
    auto& other = engine::GameObject::create("AdsManager").addComponent<AdsManager>();
    // No frame is stepped after this: the report must name a network that has merely been handed
    // over.
    other.setMediation(std::make_shared<test::ScriptedMediation>());
    const std::string text = report(&other);
    EXPECT_NE(text.find("  network: installed, no key\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("put on screen"), std::string::npos) << text;
}

} // namespace
} // namespace kex
