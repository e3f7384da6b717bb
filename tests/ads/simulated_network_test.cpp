/*
 * Plays AdsManager against a simulated ad network whose fills, outcomes and delays come from
 * settings, and against a scripted mediation that records calls and lets the test raise events by
 * hand. Requests go from the manager to the network, and the answers come back later as events
 * that update the manager's flags, pay rewards or load the next ad. A test therefore has to let
 * time pass with run() or advance() between a call and the check of its effect. AdsManager keeps a
 * single Instance, so a test that needs a fresh manager destroys the old one first.
 */
#include "kits/ads/simulated_ad_mediation.hpp"

#include "ads/ads_manager.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "support/scripted_mediation.hpp"
#include "support/simulated_ads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

class SimulatedAdsTest : public test::SimulatedAds {};

TEST_F(SimulatedAdsTest, ScriptedInterstitialsFillShowCloseAndLoadTheNext) {
    struct Case {
        const char* name;
        std::vector<std::string> script;
        int shownAfterTwoPlacements;
        bool readyAfterFirstClose;
    };
    // Each load takes the next word of the script. With "fill, no fill" the first ad shows, its
    // close triggers the second load, and that one fails: one ad shown, none ready. With "no fill"
    // first, nothing is shown, so no close triggers another load and the "fill" behind it is never
    // reached.
    const Case cases[] = {
        {"fill, fill", {"fill", "fill"}, 2, true},
        {"fill, no fill", {"fill", "no fill"}, 1, false},
        {"no fill", {"no fill", "fill"}, 0, false}, // after a no-fill nothing loads again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::SimulatedAdSettings s = quick();
        s.interstitialScript = c.script;
        AdsManager& manager = boot(s);
        run(0.5f);
        // First of the two placements; OnNextButton below is the second.
        manager.OnGameComplete();
        // Has force only in the case that expects no ad at all; for the others the condition is
        // already false.
        EXPECT_FALSE(sim->fullScreenOpen() && c.shownAfterTwoPlacements == 0);
        run(1.5f);
        EXPECT_FALSE(sim->fullScreenOpen()) << "closed after its duration";
        EXPECT_EQ(manager.HasInterstitial(), c.readyAfterFirstClose);
        manager.OnNextButton();
        run(1.5f);
        // shown() lists banners as well, so only the interstitials are counted.
        int interstitials = 0;
        for (const std::string& shown : sim->shown()) {
            interstitials += shown == "interstitial" ? 1 : 0;
        }
        EXPECT_EQ(interstitials, c.shownAfterTwoPlacements);
        // The old manager must be gone before the next boot(), because a second one beside it
        // would be discarded as a copy.
        engine::Object::destroy(manager.gameObject());
        runtime.step(0.05f);
    }
}

TEST_F(SimulatedAdsTest, EventsNeverArriveInsideTheCallThatCausesThem) {
    // Used without a manager or the runtime, so time moves only through advance() and each
    // delivery can be pinned to a call.
    kit::SimulatedAdMediation network(quick());
    int ready = 0;
    int opened = 0;
    network.interstitialReady.add([&] { ++ready; });
    network.interstitialOpened.add([&] { ++opened; });
    network.init("k", kit::AdUnit::Interstitial);
    network.loadInterstitial();
    // The load is still pending after 0.1 s and has arrived by 0.3 s in total.
    network.advance(0.1);
    EXPECT_EQ(ready, 0) << "the load has its latency";
    network.advance(0.2);
    EXPECT_EQ(ready, 1);
    network.showInterstitial();
    EXPECT_EQ(opened, 0);
    // Advancing by zero delivers what is already due without letting time pass, which separates
    // "queued" from "delayed".
    network.advance(0);
    EXPECT_EQ(opened, 1);

    int failed = 0;
    network.interstitialShowFailed.add([&](const std::string&) { ++failed; });
    network.showInterstitial(); // over the open one, and nothing is ready
    network.advance(0);
    EXPECT_EQ(failed, 1);
}

// With the time scale at 0, scaled time stands still, so the ad can open, close and reload here
// only if its timers follow real time.
TEST_F(SimulatedAdsTest, APauseAdShowsAtTimeScaleZeroAndClosesOnRealTime) {
    AdsManager& manager = boot(quick());
    run(0.5f);
    engine::Time::setTimeScale(0.0f);
    manager.OnGamePause();
    run(0.2f);
    EXPECT_TRUE(sim->fullScreenOpen());
    run(1.2f);
    EXPECT_FALSE(sim->fullScreenOpen());
    EXPECT_EQ(sim->shown(), std::vector<std::string>{"interstitial"});
    run(0.5f);
    EXPECT_TRUE(manager.HasInterstitial()) << "the closed ad loads the next one";
    // The time scale is global, so it is put back for the tests that follow.
    engine::Time::setTimeScale(1.0f);
}

TEST_F(SimulatedAdsTest, BannersSetAndClearTheShowingFlag) {
    // isBannerShowing follows the network's events, not the calls, so each check comes after a
    // run(). The top banner was loaded at the start and is up within 0.1 s; the bottom one has to
    // load first and needs longer.
    AdsManager& manager = boot(quick());
    run(0.5f);
    EXPECT_FALSE(manager.isBannerShowing) << "the start loads a top banner without displaying it";
    manager.ShowMediationBanner();
    run(0.1f);
    EXPECT_TRUE(manager.isBannerShowing);
    manager.HideBanner(); // hides, destroys, destroys again
    // Hiding or destroying a banner that is already gone must be harmless; the same goes for the
    // double DestroyBanner below.
    manager.HideBanner();
    run(0.1f);
    EXPECT_FALSE(manager.isBannerShowing);

    // Displayed before it has loaded: on screen once it has, once.
    manager.ShowMediationBannerBottom();
    run(0.1f);
    EXPECT_FALSE(manager.isBannerShowing);
    run(0.3f);
    EXPECT_TRUE(manager.isBannerShowing);
    manager.DestroyBanner();
    manager.DestroyBanner();
    run(0.1f);
    EXPECT_FALSE(manager.isBannerShowing);
    // One record per banner that reached the screen: neither the undisplayed load at the start nor
    // the repeated calls add any.
    EXPECT_EQ(sim->shown(), (std::vector<std::string>{"banner top", "banner bottom"}));
}

TEST_F(SimulatedAdsTest, RewardedOutcomesReportOnlyCompletedVideos) {
    struct Case {
        const char* outcome;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"completed", {"Completed Cash 200"}},
        {"skipped", {}},
        {"failed", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        kit::SimulatedAdSettings s = quick();
        s.rewardedOutcomes = {c.outcome};
        AdsManager& manager = boot(s);
        run(0.5f);
        ASSERT_TRUE(manager.HasRewardedVideo());
        std::vector<std::string> heard;
        manager.OnRewardedVideoCallBack.add([&](RewardVideoResults r, RewardType t, int v) {
            heard.push_back(std::string(toString(r)) + " " + std::string(toString(t)) + " " +
                            std::to_string(v));
        });
        // The manager remembers a single pending reward. The second call overwrites Grenades 3
        // with Cash 200 before its own show fails, so the completed first video reports Cash 200,
        // once.
        manager.ShowRewardedVideo(RewardType::Grenades, 3);
        manager.ShowRewardedVideo(RewardType::Cash, 200); // over the open one: its show fails
        run(2.0f);
        EXPECT_EQ(heard, c.heard) << "one video, one result, with the last request's reward";
        EXPECT_FALSE(sim->fullScreenOpen());
        // Also needed because the callback holds a reference to heard, which ends with this pass
        // of the loop.
        engine::Object::destroy(manager.gameObject());
        runtime.step(0.05f);
    }
}

TEST_F(SimulatedAdsTest, AVideoThatFailsToPlayIsSpentAndReloaded) {
    kit::SimulatedAdSettings s = quick();
    s.rewardedOutcomes = {"failed", "completed"};
    AdsManager& manager = boot(s);
    run(0.5f);
    std::vector<std::string> heard;
    // Subscribed after the first load, so the "available" from that load is not in the list. What
    // remains is the order after a failure: the error, the video marked as spent, then its
    // replacement.
    sim->rewardedVideoShowFailed.add([&](const std::string&) { heard.emplace_back("show failed"); });
    sim->rewardedVideoAvailabilityChanged.add(
        [&](bool available) { heard.emplace_back(available ? "available" : "unavailable"); });
    manager.ShowRewardedVideo(RewardType::Cash, 200);
    EXPECT_FALSE(manager.HasRewardedVideo()) << "spent at once: a second request cannot show it again";
    run(0.5f);
    EXPECT_EQ(heard, (std::vector<std::string>{"show failed", "unavailable", "available"}));
    EXPECT_TRUE(manager.HasRewardedVideo());
    EXPECT_TRUE(sim->shown().empty()) << "nothing went on screen";
}

TEST_F(SimulatedAdsTest, ASubscriberLeavingMidDispatchLeavesTheOthersCalledOnce) {
    AdsManager& manager = boot(quick());
    run(0.5f);
    int first = 0;
    int second = 0;
    int leaving = 0;
    manager.OnRewardedVideoCallBack.add([&](RewardVideoResults, RewardType, int) { ++first; });
    // The callback removes itself by an id that add() returns only after the callback is made.
    // Capturing the variable by reference works because it is read at dispatch, when the id has
    // been stored.
    int leaverId = 0;
    leaverId = manager.OnRewardedVideoCallBack.add([&](RewardVideoResults, RewardType, int) {
        ++leaving;
        manager.OnRewardedVideoCallBack.remove(leaverId);
    });
    // Added after the leaver on purpose: removing an element during the loop could skip the next
    // subscriber or call it twice.
    manager.OnRewardedVideoCallBack.add([&](RewardVideoResults, RewardType, int) { ++second; });
    manager.ShowRewardedVideo(RewardType::Cash, 200);
    run(1.5f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(leaving, 1);
    EXPECT_EQ(second, 1);
    // Leaves time for the next video to load; the second round then shows that the leaver stays
    // away (1) while the others reach 2.
    run(0.5f);
    manager.ShowRewardedVideo(RewardType::Cash, 200);
    run(1.5f);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(leaving, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(SimulatedAdsTest, KeysAreNeverLoggedOrStoredAndAMissingOneFailsItsLoads) {
    engine::LogCapture log;
    GameObject& go = GameObject::create("AdsManager");
    go.setActive(false);
    go.addComponent<kit::SimulatedAdNetwork>().settings = quick();
    auto& manager = go.addComponent<AdsManager>();
    // Set while the object is inactive, so the key is in place before the manager starts.
    manager.mediationAppKey = "c0ffee-77-secret";
    go.setActive(true);
    run(1.0f);
    // One line for each ad unit initialised: interstitial, banner and rewarded video. They say
    // that a key exists without printing it.
    EXPECT_EQ(log.count("key set"), 3);
    EXPECT_EQ(log.countContaining("c0ffee-77-secret"), 0);
    EXPECT_EQ(log.countContaining("9f3a1b40"), 0);
    for (const ProfileEntry& e : ProfileStore::instance().list()) {
        EXPECT_EQ(e.key.find("c0ffee"), std::string::npos);
    }
    EXPECT_TRUE(manager.HasInterstitial());
    engine::Object::destroy(go);
    runtime.step(0.05f);

    log.clear();
    AdsManager& keyless = boot(quick());
    // Takes effect because boot() returns before the manager's start has run; changing it after
    // the first step would be too late.
    keyless.TestMode = false; // before its start: no key at all
    run(1.0f);
    EXPECT_EQ(log.count("no key for interstitial"), 2) << "at init and at the failed load";
    EXPECT_EQ(log.count("no key for banner"), 2);
    EXPECT_FALSE(keyless.HasInterstitial());
}

TEST_F(SimulatedAdsTest, ASecondManagerHearsNothingAndIsGone) {
    // Both managers get the same recording network, so a second listener or a second init would
    // show up as doubled entries.
    auto network = std::make_shared<test::ScriptedMediation>();
    auto& first = GameObject::create("AdsManager").addComponent<AdsManager>();
    first.setMediation(network);
    GameObject& copy = GameObject::create("AdsManager (copy)");
    copy.setActive(false);
    auto& second = copy.addComponent<AdsManager>();
    second.setMediation(network);
    const engine::Ref<GameObject> copyRef(&copy);
    copy.setActive(true);
    runtime.step(0.02f);
    EXPECT_EQ(AdsManager::Instance.get(), &first);
    EXPECT_EQ(copyRef.get(), nullptr) << "the copy is gone";
    EXPECT_EQ(network->interstitialClosed.size(), 1u) << "only the first listens";
    EXPECT_EQ(network->count("init interstitial (no key)"), 1) << "only the first starts the network";
    network->calls.clear();
    // One close must lead to one load. Had the copy subscribed too, loadInterstitial would be
    // recorded twice.
    network->interstitialClosed.raise();
    EXPECT_EQ(network->calls, std::vector<std::string>{"loadInterstitial"});
    network->bannerScreenPresented.raise();
    EXPECT_TRUE(first.isBannerShowing);

    // Deactivating the object unsubscribes the manager, although the network still holds its
    // events and the object still exists.
    first.gameObject().setActive(false);
    network->calls.clear();
    network->interstitialClosed.raise();
    EXPECT_TRUE(network->calls.empty()) << "a disabled manager hears nothing";
}

TEST_F(SimulatedAdsTest, StoredConsentIsPassedToTheNetworkAtInit) {
    // Written before the manager exists, since consent is read while it starts. The stored form is
    // the text "False", which reaches the network as false.
    ProfileStore::instance().writeString("UserConsent", "False");
    auto network = std::make_shared<test::ScriptedMediation>();
    GameObject::create("AdsManager").addComponent<AdsManager>().setMediation(network);
    runtime.step(0.02f);
    // Comparing the whole list pins the order as well: the three inits, then consent, then the
    // first loads, so no ad is requested before the network knows the user's choice. No rewarded
    // video load is expected from the manager.
    EXPECT_EQ(network->calls,
              (std::vector<std::string>{"init interstitial (no key)", "init banner (no key)",
                                        "init rewarded video (no key)", "setConsent false",
                                        "validateIntegration", "loadInterstitial", "loadBanner top"}));
}

} // namespace
} // namespace kex
