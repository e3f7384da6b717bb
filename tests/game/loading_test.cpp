/*
 * Steps the loading screens through simulated time and checks when they start a load, what their
 * labels and bars show, when the scene changes and whether the ad placement fires. A test either
 * loads a real scene by index or builds a Loading screen by hand with loadingScreen(), then
 * advances the runtime in fixed frames. Loads run on the runtime's clock, and setAsyncLoadSeconds
 * stretches them so that the progress in between can be seen. When the new scene becomes active
 * the old screen goes with its scene, so the loops test the active scene before they touch the
 * screen again.
 */
#include "ads/ads_manager.hpp"
#include "game/base/profile_store.hpp"
#include "game/game_components.hpp"
#include "game/game_scenes.hpp"
#include "game/initializing_main_scene.hpp"
#include "game/loading.hpp"
#include "game/scene_loading.hpp"
#include "platform/application.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

// Starts with no game scene loaded and no ads manager. Tests that count ad requests create one, or
// load the boot scene, which brings its own.
class LoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        registerGameComponents();
        addGameScenes(runtime.scenes());
    }

    [[nodiscard]] std::string activeScene() { return runtime.scenes().activeScene().name(); }

    /// A loading screen with its two labels, in the running scene.
    Loading& loadingScreen() {
        // The labels are wired by hand, as no scene file does it here, and before any frame runs,
        // so the screen has them from its first update.
        GameObject& canvas = GameObject::create("LoadingCanvas");
        auto& loading = canvas.addComponent<Loading>();
        loading.LoadingPercentage = &GameObject::create("Percentage").addComponent<engine::Text>();
        loading.LoadingFiller = &GameObject::create("Filler").addComponent<engine::Image>();
        return loading;
    }

    engine::Runtime runtime;
};

TEST_F(LoadingTest, BootScreenLoadsTheMenuWithItsProgressAndNeverFiresTheLoadingPlacement) {
    runtime.scenes().loadSceneImmediate(0);
    AdsManager* ads = AdsManager::Instance.get();
    ASSERT_NE(ads, nullptr) << "the boot scene brings the ads manager";
    Loading* loading = engine::findObjectOfType<Loading>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->startScene());
    std::vector<std::string> texts;
    // Starts below any possible fill, so the first comparison holds.
    float lastFill = -1.0f;
    bool fillRose = true;
    double menuAt = -1.0;
    bool updatedSinceLoad = false;
    // At most 240 frames, or 4 s, so a load that hangs ends in a failed check and not in an
    // endless loop. menuAt stays at -1 in that case.
    for (int frame = 0; frame < 240 && menuAt < 0.0; ++frame) {
        runtime.step(kFrame);
        // Comes first in the frame: once the menu is active, the boot screen behind the pointer is
        // gone.
        if (activeScene() == SceneNames::kMainMenu) {
            menuAt = runtime.time().time;
            break;
        }
        // No load exists during the first second. The small tolerance covers rounding in the
        // summed frame times.
        if (loading->load() == nullptr) {
            EXPECT_LT(runtime.time().time, 1.0 + 1e-6) << "the load begins a second after start";
            continue;
        }
        if (!updatedSinceLoad) {
            // The load began after this frame's update: the labels follow from the next frame on.
            updatedSinceLoad = true;
            continue;
        }
        // Keeps a text only when it changes, so the first and last entries are the first and last
        // labels seen.
        if (texts.empty() || texts.back() != loading->LoadingPercentage->text()) {
            texts.push_back(loading->LoadingPercentage->text());
        }
        fillRose = fillRose && loading->LoadingFiller->fillAmount() >= lastFill;
        lastFill = loading->LoadingFiller->fillAmount();
        EXPECT_FALSE(loading->ShowAds);
    }
    // Catches both a load that began too early and a menu that never came, since menuAt is then
    // still -1.
    ASSERT_GT(menuAt, 1.0);
    EXPECT_LT(menuAt, 2.0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "0 %");
    EXPECT_EQ(texts.back(), "90 %") << "the ready load shows 90 % in its last frame";
    EXPECT_TRUE(fillRose);
    EXPECT_EQ(ads->requestCount("OnLoading"), 0);
    EXPECT_EQ(ads->requestCount("ShowMediationBannerTop"), 1)
        << "the boot screen asks for no banner; the menu's controller asks once, at its start";
}

TEST_F(LoadingTest, GameplayLoadFiresTheLoadingPlacementOnceOnTheFirstFramePastOneHalf) {
    auto& ads = GameObject::create("AdsManager").addComponent<AdsManager>();
    Loading& loading = loadingScreen();
    // Progress reaches 0.9 over the load time, so with one second it passes 0.5 at about 0.5 / 0.9
    // = 0.56 s, well before the scene changes.
    runtime.scenes().setAsyncLoadSeconds(1.0f);
    loading.LoadScene("Gameplay");
    EXPECT_TRUE(loading.ShowAds);
    EXPECT_EQ(ads.requestCount("ShowMediationBannerTop"), 1);
    bool passedHalf = false;
    int frames = 0;
    while (activeScene() != SceneNames::kGameplay && frames++ < 200) {
        // Read before the step, to prove that this very frame crossed one half.
        const float before = loading.load()->progress;
        runtime.step(kFrame);
        if (activeScene() == SceneNames::kGameplay) {
            break;
        }
        const float progress = loading.load()->progress;
        if (!passedHalf && progress > 0.5f) {
            passedHalf = true;
            EXPECT_LE(before, 0.5f);
            EXPECT_EQ(ads.requestCount("OnLoading"), 1) << "fired in the frame progress passed 0.5";
        } else {
            EXPECT_EQ(ads.requestCount("OnLoading"), passedHalf ? 1 : 0) << "at progress " << progress;
        }
    }
    // Without this the test could pass when the scene changed before the crossing was ever seen.
    EXPECT_TRUE(passedHalf);
    EXPECT_EQ(activeScene(), SceneNames::kGameplay);
    EXPECT_EQ(ads.requestCount("OnLoading"), 1);
}

TEST_F(LoadingTest, OtherScenesByNameOrIndexLeaveTheLoadingPlacementOff) {
    auto& ads = GameObject::create("AdsManager").addComponent<AdsManager>();
    Loading& loading = loadingScreen();
    // Set by hand first, so that the false below must come from LoadScene and not from the
    // starting value.
    loading.ShowAds = true;
    loading.LoadScene("gameplay");
    EXPECT_FALSE(loading.ShowAds) << "only the exact name \"Gameplay\" arms it";
    loading.ShowAds = true;
    loading.LoadScene(5);
    EXPECT_TRUE(loading.ShowAds) << "a load by index leaves it as it was";
    // The flag left on by the load by index still works: the placement fires, and only once
    // although two loads were asked for.
    runtime.runFor(1.0f, kFrame);
    EXPECT_EQ(ads.requestCount("OnLoading"), 1);
    // The only banner is the one the gameplay HUD shows when it starts; the loading screen shows none.
    EXPECT_EQ(ads.requestCount("ShowMediationBannerTop"), activeScene() == SceneNames::kGameplay ? 1 : 0)
        << activeScene();
}

TEST_F(LoadingTest, HeldLoadKeepsTheOldSceneUntilReady) {
    Loading& loading = loadingScreen();
    runtime.scenes().setAsyncLoadSeconds(0.5f);
    loading.LoadScene(SceneNames::kMainMenu);
    // A Ref can tell that the screen has been destroyed, which the plain reference cannot. It is
    // checked at 0.3 s of a 0.5 s load; by 0.8 s the menu has taken over.
    const engine::Ref<Loading> screen(&loading);
    runtime.runFor(0.3f, kFrame);
    EXPECT_TRUE(screen.alive());
    EXPECT_FALSE(loading.load()->allowSceneActivation);
    runtime.runFor(0.5f, kFrame);
    EXPECT_EQ(activeScene(), SceneNames::kMainMenu);
}

TEST_F(LoadingTest, TitleLabels) {
    engine::Application::setProductName("Kex City");
    Loading& loading = loadingScreen();
    auto& game = GameObject::create("GameName").addComponent<engine::Text>();
    auto& mission = GameObject::create("MissionName").addComponent<engine::Text>();
    auto& detail = GameObject::create("MissionDetail").addComponent<engine::Text>();
    // The detail label is handed over like the others but must keep its text; a marker shows
    // whether it was written.
    detail.setText("kept");
    loading.setTitleTexts(&game, &mission, &detail);
    runtime.step(kFrame);
    EXPECT_EQ(game.text(), "Kex City");
    EXPECT_EQ(mission.text(), "Mission");
    EXPECT_EQ(detail.text(), "kept");
}

TEST(LoadingTextTest, PercentagesAsTheScreensPrintThem) {
    struct Case {
        float progress;
        const char* text;
    };
    // Progress runs from 0 to 1 and is printed with at most two decimals, without trailing zeros:
    // 0.123456 gives 12.3456 and so 12.35, while 0.45 gives plain 45.
    const Case loading[] = {
        {0.9f, "90 %"},         {0.0f, "0 %"},       {0.45f, "45 %"}, {0.5f, "50 %"},
        {0.123456f, "12.35 %"}, {0.0305f, "3.05 %"}, {0.1f, "10 %"},  {1.0f, "100 %"},
    };
    for (const Case& c : loading) {
        EXPECT_EQ(Loading::percentageText(c.progress), c.text) << c.progress;
    }
    // This screen takes values from 0 to 100, rounds to whole numbers and pads to two digits: 5.2
    // becomes 05 and 89.6 becomes 90.
    const Case plain[] = {
        {0.0f, "00%"}, {45.0f, "45%"}, {5.2f, "05%"}, {89.6f, "90%"}, {100.0f, "100%"}, {0.4f, "00%"},
    };
    for (const Case& c : plain) {
        EXPECT_EQ(SceneLoading::percentageText(c.progress), c.text) << c.progress;
    }
}

TEST_F(LoadingTest, PlainLoadingScreenRestartsTimeAndCountsWholePercents) {
    runtime.scenes().setAsyncLoadSeconds(1.0f);
    // Time is stopped before the scene loads, as a paused game would leave it; the screen must set
    // it back to 1 or play would stay frozen.
    engine::Time::setTimeScale(0.0f);
    runtime.scenes().loadSceneImmediate(1);
    auto* screen = engine::findObjectOfType<SceneLoading>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "a failure panel's pause ends here";
    EXPECT_EQ(screen->PercentageTxt->text(), "00%");
    EXPECT_EQ(screen->BarFiller->fillAmount(), 0.0f);
    // Two steps of zero length let the start and the load setup happen without using up load time.
    // The next step of 0.5 s is then exactly half of the one-second load: 0.5 * 0.9 = 0.45.
    runtime.step(0.0f); // the screen starts its load
    runtime.step(0.0f); // the load is built
    runtime.step(0.5f); // half of the load time: 0.45
    EXPECT_TRUE(screen->loadingScene());
    EXPECT_FLOAT_EQ(screen->fillerAmount, 0.45f);
    EXPECT_EQ(screen->PercentageTxt->text(), "45%");
    runtime.runFor(0.6f, kFrame);
    EXPECT_EQ(activeScene(), SceneNames::kGameplay) << "activation is not held";
}

TEST_F(LoadingTest, PlainLoadingScreenThatWouldLoadItselfStaysAndSaysSo) {
    runtime.scenes().loadSceneImmediate(1);
    auto* screen = engine::findObjectOfType<SceneLoading>();
    ASSERT_NE(screen, nullptr);
    screen->nextScene.clear();
    engine::LogCapture log;
    // About 120 frames pass and the message is expected once, so it must not be repeated on every
    // frame.
    runtime.runFor(2.0f, kFrame);
    EXPECT_EQ(log.countContaining("would load itself"), 1);
    EXPECT_EQ(activeScene(), SceneNames::kMissionLoading);
}

TEST_F(LoadingTest, InitializingSceneLoadsItsSceneTwoSecondsAfterStart) {
    auto& init = GameObject::create("Init").addComponent<initializingMainScene>();
    init.SceneName = SceneNames::kMainMenuBrev;
    // The two runs bracket the delay: at 1.95 s the starting scene is still active, at 2.05 s the
    // new one has replaced it.
    runtime.runFor(1.95f, kFrame);
    EXPECT_EQ(activeScene(), "Untitled");
    runtime.runFor(0.1f, kFrame);
    EXPECT_EQ(activeScene(), SceneNames::kMainMenuBrev);
}

} // namespace
} // namespace kex
