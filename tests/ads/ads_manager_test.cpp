/*
 * Checks the ads manager and the menu script that uses it against a scripted ad network in place
 * of a real one. Each test sets what the network has ready, fires placements or rewards, and
 * compares three records: the calls the network received, the requests the manager noted and what
 * the reward listeners heard. The fixture empties the profile store and plugs the network in
 * before each test, because the store and AdsManager::Instance are reached globally and not
 * through the fixture.
 */
#include "ads/ads_manager.hpp"
#include "game/base/profile_store.hpp"
#include "game/menu_script.hpp"
#include "platform/game_object.hpp"
#include "platform/json/json_reader.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "support/scripted_mediation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

class AdsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is one shared instance, so entries from an earlier test would spoil the checks
        // for an empty list. An assertion, because the test means nothing if clearing fails.
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        manager = &GameObject::create("AdsManager").addComponent<AdsManager>();
        manager->setMediation(network);
    }

    // Declared before the rest and built before SetUp runs, so there is a world to create the
    // manager in. googletest makes a new fixture for each test, so runtime and network start
    // afresh.
    engine::Runtime runtime;
    std::shared_ptr<test::ScriptedMediation> network = std::make_shared<test::ScriptedMediation>();
    AdsManager* manager{nullptr};
};

TEST_F(AdsManagerTest, FirstManagerLivesOnAndALaterOneRemovesItself) {
    EXPECT_EQ(AdsManager::Instance.get(), manager);
    // Being in the surviving scene is what keeps the first manager alive when scenes change.
    EXPECT_EQ(manager->gameObject().scene(), &runtime.scenes().survivingScene());

    // Gives the store something to lose; without an entry the emptiness check below would pass
    // even if the copy cleared nothing.
    ProfileStore::instance().writeInt("TotalCash", 900);
    GameObject& second = GameObject::create("AdsManager (copy)");
    // Kept inactive while it is set up, so the component does not wake before clearProfileAtStart
    // is true. Activating it then runs the start-up with that setting.
    second.setActive(false);
    second.addComponent<AdsManager>().clearProfileAtStart = true;
    second.setActive(true);
    // Gives the copy's removal of itself a frame to take effect before the count below.
    runtime.step(0.02f);
    EXPECT_EQ(AdsManager::Instance.get(), manager);
    EXPECT_TRUE(ProfileStore::instance().list().empty()) << "the copy's development setting still clears";
    int managers = 0;
    // Instance alone cannot show a leftover copy, so every object in the loaded scenes is
    // searched.
    for (engine::Scene* scene : runtime.scenes().loadedScenes()) {
        for (GameObject* go : scene->objects()) {
            managers += go->getComponent<AdsManager>() != nullptr ? 1 : 0;
        }
    }
    EXPECT_EQ(managers, 1);
}

TEST_F(AdsManagerTest, KeysAreWrittenThroughTheSettingsButNeverReadBackOut) {
    /// What an inspector or any other reader of the settings gets to see.
    class Reader final : public engine::FieldVisitorBase {
      public:
        using FieldVisitorBase::field;
        // Only strings are recorded; the using declaration keeps the base class's other overloads
        // visible, which this override would otherwise hide.
        void field(std::string_view name, std::string& value) override { seen[std::string(name)] = value; }
        std::map<std::string, std::string> seen;
    };
    ASSERT_TRUE(
        engine::applyJsonFields(R"({"mediationAppKey": "c0ffee-77-secret", "testAppKey": "5eed"})", *manager)
            .ok());
    EXPECT_EQ(manager->mediationAppKey, "c0ffee-77-secret");
    EXPECT_EQ(manager->testAppKey, "5eed");
    // The second settings text names neither key, which tells "not mentioned" apart from "set to
    // nothing".
    ASSERT_TRUE(engine::applyJsonFields(R"({"TestMode": true})", *manager).ok());
    EXPECT_EQ(manager->mediationAppKey, "c0ffee-77-secret") << "a file without the key leaves it";
    Reader reader;
    manager->fields(reader);
    // at() throws when the name was not visited, so this proves the field is still offered, with
    // an empty value.
    EXPECT_EQ(reader.seen.at("mediationAppKey"), "");
    EXPECT_EQ(reader.seen.at("testAppKey"), "");
    EXPECT_EQ(manager->mediationAppKey, "c0ffee-77-secret") << "reading leaves the key where it was";
    EXPECT_EQ(reader.seen.at("geoIpUrl"), manager->geoIpUrl) << "other settings read as they are";
}

TEST_F(AdsManagerTest, PlacementsAreRecordedAndShowAnInterstitialOnlyWhenOneIsReady) {
    struct Case {
        // The name is both the key the manager records the request under and part of its log line,
        // so each row ties one method to both.
        std::function<void(AdsManager&)> fire;
        const char* name;
    };
    const Case cases[] = {
        {[](AdsManager& a) { a.OnLoading(); }, "OnLoading"},
        {[](AdsManager& a) { a.OnHomeButton(); }, "OnHomeButton"},
        {[](AdsManager& a) { a.OnNextButton(); }, "OnNextButton"},
        {[](AdsManager& a) { a.OnReplayButton(); }, "OnReplayButton"},
        {[](AdsManager& a) { a.OnGamePause(); }, "OnGamePause"},
        {[](AdsManager& a) { a.OnGameFail(); }, "OnGameFail"},
        {[](AdsManager& a) { a.OnGameComplete(); }, "OnGameComplete"},
        {[](AdsManager& a) { a.OnMoreGames(); }, "OnMoreGames"},
        {[](AdsManager& a) { a.OnExitScreen(); }, "OnExitScreen"},
        {[](AdsManager& a) { a.OnSettingsScreen(); }, "OnSettingsScreen"},
    };
    // Lives across all the cases. Counts still hold per case because each message contains the
    // placement's own name.
    engine::LogCapture log;
    for (const Case& c : cases) {
        network->calls.clear();
        network->interstitialReady = false;
        c.fire(*manager);
        EXPECT_TRUE(network->calls.empty()) << c.name << ": nothing is shown without a ready interstitial";
        network->interstitialReady = true;
        c.fire(*manager);
        EXPECT_EQ(network->calls, std::vector<std::string>{"showInterstitial"}) << c.name;
        // Both firings are recorded, shown or not, whereas the log line appears once, for the
        // firing without an interstitial.
        EXPECT_EQ(manager->requestCount(c.name), 2) << c.name;
        EXPECT_EQ(log.count(std::string("Ad placement ") + c.name + ": no interstitial ready"), 1) << c.name;
    }
    // 10 placements fired twice each.
    EXPECT_EQ(manager->requests().size(), 20u);
}

TEST_F(AdsManagerTest, WithoutAnAdNetworkNothingIsEverReady) {
    manager->setMediation(nullptr);
    EXPECT_FALSE(manager->HasInterstitial());
    EXPECT_FALSE(manager->HasRewardedVideo());
    manager->OnGameFail();
    manager->ShowMediationBannerTop();
    manager->ShowRewardedVideo(RewardType::Cash, 50);
    // Requests are noted in call order even with no network to serve them, and the reward amount
    // is stored as well.
    EXPECT_EQ(manager->requests(),
              (std::vector<std::string>{"OnGameFail", "ShowMediationBannerTop", "ShowRewardedVideo"}));
    EXPECT_EQ(manager->_rewardValue, 50);
}

TEST_F(AdsManagerTest, RewardIsReportedOncePerRequestWithThePendingAmount) {
    std::vector<std::string> heard;
    manager->OnRewardedVideoCallBack.add([&](RewardVideoResults r, RewardType t, int v) {
        heard.push_back(std::string(toString(r)) + " " + std::string(toString(t)) + " " + std::to_string(v));
    });
    // Nothing is pending yet, so a reward coming from the network has to be ignored.
    manager->rewardedVideoRewarded();
    EXPECT_TRUE(heard.empty()) << "no reward was asked for";
    network->rewardedAvailable = true;
    manager->ShowRewardedVideo(RewardType::Grenades, 3);
    EXPECT_EQ(network->count("showRewardedVideo"), 1);
    // Replaces the pending grenades before any reward arrives; the first reward then reports Cash
    // 200 and uses it up, so the second reports nothing.
    manager->ShowRewardedVideo(RewardType::Cash, 200);
    manager->rewardedVideoRewarded();
    manager->rewardedVideoRewarded();
    EXPECT_EQ(heard, std::vector<std::string>{"Completed Cash 200"})
        << "the last request wins, reported once";
}

TEST_F(AdsManagerTest, MenuScriptListensForOneResultThenLetsGo) {
    GameObject& menu = GameObject::create("MenuCanvas");
    auto& script = menu.addComponent<MenuScript>();
    // The menu hands over its canvas at its start, which needs a frame to run.
    runtime.step(0.02f);
    EXPECT_EQ(manager->GetCanvas(), &menu) << "the menu hands its canvas to the ads manager at start";

    engine::LogCapture log;
    network->rewardedAvailable = true;
    script.RewardedVideo();
    EXPECT_EQ(manager->OnRewardedVideoCallBack.size(), 1u);
    // The profile was emptied in SetUp, so any entry here would have come from the menu.
    EXPECT_EQ(ProfileStore::instance().list().size(), 0u) << "the menu script grants nothing itself";
    manager->rewardedVideoRewarded();
    EXPECT_EQ(log.count("Rewarded Video reward: 100"), 1);
    EXPECT_TRUE(manager->OnRewardedVideoCallBack.empty());

    // A result that is not a completion logs nothing but still ends the subscription.
    script.RewardedVideo();
    // Calls the menu's handler directly, since the manager's own path here delivers only completed
    // rewards. The log count staying at 1 shows that Skipped added no line.
    script.RewardedVideoTest(RewardVideoResults::Skipped, RewardType::Cash, 100);
    EXPECT_TRUE(manager->OnRewardedVideoCallBack.empty());
    EXPECT_EQ(log.count("Rewarded Video reward: 100"), 1);

    // A menu that goes away while waiting leaves no listener pointing at it.
    script.RewardedVideo();
    // Destroyed while still subscribed; the step lets the removal finish before the list is
    // checked.
    engine::Object::destroy(menu);
    runtime.step(0.02f);
    EXPECT_TRUE(manager->OnRewardedVideoCallBack.empty());
    // The reward arrives after its menu is gone. There is nothing to compare: a listener left
    // behind would be called on a destroyed object here.
    manager->rewardedVideoRewarded();
}

TEST_F(AdsManagerTest, EachMenuSubscriptionEndsItselfWhenItsResultComes) {
    auto& script = GameObject::create("MenuCanvas").addComponent<MenuScript>();
    runtime.step(0.02f);
    engine::LogCapture log;
    network->rewardedAvailable = true;
    script.RewardedVideo();
    script.RewardedVideo();
    // Two requests from one script are two separate subscriptions, not merged into one.
    ASSERT_EQ(manager->OnRewardedVideoCallBack.size(), 2u);
    // Both listeners unsubscribe while the result is being delivered, so removing the first must
    // not make the manager skip the second.
    manager->rewardedVideoRewarded();
    EXPECT_EQ(log.count("Rewarded Video reward: 100"), 2) << "both requests hear the result";
    EXPECT_TRUE(manager->OnRewardedVideoCallBack.empty()) << "and neither stays subscribed";
}

TEST_F(AdsManagerTest, MenuBannerButtonsHideThenShowAtTheirEdge) {
    auto& script = GameObject::create("MenuCanvas").addComponent<MenuScript>();
    script.ShowBannerBottom();
    script.ShowBannerTop();
    script.StartInterstitial();
    // The order matters: the old banner is hidden and destroyed before the next one loads, even on
    // the first press. StartInterstitial adds no call to the list.
    EXPECT_EQ(network->calls,
              (std::vector<std::string>{"hideBanner", "destroyBanner", "loadBanner bottom", "displayBanner",
                                        "hideBanner", "destroyBanner", "loadBanner top", "displayBanner"}));
}

} // namespace
} // namespace kex
