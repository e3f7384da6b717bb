/*
 * Plays the main menu scene as a user would and checks how its buttons and the ads manager work
 * together. Clicks go through the pointer and event system, so a covered, hidden or disabled
 * button fails the test instead of being called anyway. Results are read from the manager's
 * activity record, the stored profile, the opened addresses and the scene itself. The simulated
 * ads advance with stepped frames, which run() provides; the promotion panel's downloads come from
 * a loopback server and need real time too, which settle() allows for.
 */
#include "ads/ads_manager.hpp"
#include "ads/promotion_panel.hpp"
#include "frontend/ui_pointer.hpp"
#include "game/base/profile_store.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "game/loading.hpp"
#include "platform/app/open_url.hpp"
#include "platform/application.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/net/web_request_system.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/text.hpp"
#include "support/promo_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;
/// Long enough for the simulated network's full-screen ad to close and the next one to load.
constexpr float kAdsSettle = 6.0f;

/// The main menu scene with its ads manager on the simulated network, clicked through the event system.
/// Its promotion panel reads a loopback host (or none), never the outside world.
class MenuAdsTest : public ::testing::Test {
  protected:
    // Scene 2 is the main menu, loaded directly and without passing through the boot scene. The
    // profile is cleared before it loads, so nothing stored by an earlier test affects the menu.
    // No frame is stepped here, so a test can still change the panel's addresses before its first
    // request.
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        engine::Application::setIdentifier("city.kex.game");
        engine::Application::clearOpenedURLs();
        registerGameComponents();
        addGameScenes(runtime.scenes());
        runtime.scenes().loadSceneImmediate(2);
        ASSERT_EQ(runtime.scenes().activeScene().name(), SceneNames::kMainMenu);
        ads = AdsManager::Instance.get();
        ASSERT_NE(ads, nullptr);
        promo = engine::findObjectOfType<DynamicMissionScreen>();
        ASSERT_NE(promo, nullptr);
        // An address that refuses the connection, so by default the panel gets no list. A test
        // that wants one points the link at the server instead.
        promo->link = "http://127.0.0.1:1/list";
        promo->fileHost = server.base();
    }

    // Steps whole frames until about the given game time has passed. It does not wait in real
    // time, so it is no use for downloads.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            runtime.step(kFrame);
        }
    }

    /// Steps with a little wall-clock time between frames until the panel's downloads are in.
    void settle() {
        auto& web = runtime.system<engine::WebRequestSystem>();
        // The first step lets the panel start its request. Without it nothing might be in flight
        // yet, and the wait would end at once.
        runtime.step(kFrame);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (web.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
            runtime.step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The last download may have ended in the frame just stepped; one more lets the panel act
        // on it.
        runtime.step(kFrame);
    }

    GameObject* find(const std::string& path) { return ui::findPath(runtime, path); }

    /// Clicks the button at path as a player would; says so when something else would take the click.
    void click(const std::string& path) {
        // A failed ASSERT leaves this helper alone and not the test that called it, which goes on
        // with the click not made. The pointer code writes a message when something else would
        // take the click, so empty output is the sign that the target was hit.
        GameObject* go = find(path);
        ASSERT_NE(go, nullptr) << path;
        ASSERT_TRUE(go->activeInHierarchy() && ui::interactable(*go)) << path << ": " << ui::describe(*go);
        std::ostringstream out;
        ui::pointerClick(runtime, *go, out, kFrame);
        EXPECT_EQ(out.str(), "") << path;
    }

    // A path that does not exist counts as not shown, just like an object under an inactive
    // parent.
    [[nodiscard]] bool shown(const std::string& path) {
        GameObject* go = find(path);
        return go != nullptr && go->activeInHierarchy();
    }

    // The comparison is exact on purpose: at any alpha below 1 the panel does not yet count as
    // open.
    [[nodiscard]] bool panelOpen() const { return promo->canvasGroup->alpha() == 1.0f; }

    // Null until a placement has been heard, so a test has to make sure there is one before it
    // reads the name.
    [[nodiscard]] const AdsActivity::Placement* lastPlacement() const {
        return ads->activity().placements.empty() ? nullptr : &ads->activity().placements.back();
    }

    // Declared before the runtime and so destroyed after it, which keeps the server there for
    // requests still running when a test ends.
    test::PromoServer server;
    engine::Runtime runtime;
    engine::LogCapture log;
    AdsManager* ads{nullptr};
    DynamicMissionScreen* promo{nullptr};
};

TEST_F(MenuAdsTest, TheTitleScreenTakesTheDialogsAndShowsTheTopBanner) {
    // Gives the scene time to start and the simulated network time to come up and present the
    // banner.
    run(1.5f);
    EXPECT_EQ(ads->GetCanvas(), find("MenuCanvas"));
    EXPECT_TRUE(ads->isBannerShowing);
    EXPECT_EQ(ads->bannerEdge(), "top");
}

TEST_F(MenuAdsTest, TitleScreenButtonsFireTheirPlacementsAndVideos) {
    struct Case {
        const char* button;
        const char* placement; ///< heard, and shown with the interstitial loaded meanwhile
        const char* request;   ///< the rewarded video asked for
        const char* cashKey;   ///< granted at the request
        int cash;
        const char* thenClick;
    };
    // The two video buttons pay into different profile keys, 250 into kex_cash and 200 into
    // TotalCash. The first two buttons leave the title screen, so thenClick brings it back for the
    // next row.
    const Case cases[] = {
        {"MenuCanvas/MainMenuScreen/SettingsButton", "OnSettingsScreen", nullptr, nullptr, 0,
         "MenuCanvas/SettingsScreen/BackButton"},
        {"MenuCanvas/MainMenuScreen/ExitButton", "OnExitScreen", nullptr, nullptr, 0,
         "MenuCanvas/ExitScreen/NoButton"},
        {"MenuCanvas/MainMenuScreen/WatchVideoButton", nullptr, "Cash 250", "kex_cash", 250, nullptr},
        {"MenuCanvas/MainMenuScreen/StoreVideoButton", nullptr, "Cash 200", "TotalCash", 200, nullptr},
    };
    run(1.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::size_t placementsBefore = ads->activity().placements.size();
        const std::size_t requestsBefore = ads->activity().rewardedRequests.size();
        // Cash is compared as a difference from this value, so a row does not depend on what was
        // stored before it.
        const int cashBefore = c.cashKey != nullptr ? ProfileStore::instance().readInt(c.cashKey) : 0;
        click(c.button);
        if (c.placement != nullptr) {
            ASSERT_EQ(ads->activity().placements.size(), placementsBefore + 1);
            EXPECT_EQ(lastPlacement()->name, c.placement);
            EXPECT_TRUE(lastPlacement()->shown);
        } else {
            // A video button must ask for its video without also firing a placement.
            EXPECT_EQ(ads->activity().placements.size(), placementsBefore);
        }
        if (c.request != nullptr) {
            ASSERT_EQ(ads->activity().rewardedRequests.size(), requestsBefore + 1);
            EXPECT_EQ(ads->activity().rewardedRequests.back(), c.request);
            // Checked straight after the click, before run() gives the video time to play: the
            // cash comes with the request, not with the video's completion.
            EXPECT_EQ(ProfileStore::instance().readInt(c.cashKey), cashBefore + c.cash);
        }
        // Without this pause the next click could meet an ad still on screen, or a placement with
        // no interstitial loaded yet.
        run(kAdsSettle);
        if (c.thenClick != nullptr) {
            click(c.thenClick);
        }
        EXPECT_TRUE(shown("MenuCanvas/MainMenuScreen"));
    }
    // Two of the four rows fire a placement, and both found an interstitial to show; the two video
    // rows add none.
    EXPECT_EQ(ads->activity().interstitialsOpened, 2);
    EXPECT_EQ(ads->activity().interstitialsClosed, 2);
    EXPECT_EQ(ads->activity().rewardedResults,
              (std::vector<std::string>{"Completed Cash 250", "Completed Cash 200"}));
}

TEST_F(MenuAdsTest, TheSettingsScreensAdTestButtonsDriveTheManager) {
    run(1.5f);
    click("MenuCanvas/MainMenuScreen/SettingsButton");
    // Opening the settings has just used up an interstitial; the test button below needs the next
    // one loaded.
    run(kAdsSettle);
    // The amount to compare with at the end, as the test video must leave it unchanged, unlike the
    // title screen's video buttons.
    const int cash = ProfileStore::instance().readInt("kex_cash");

    click("MenuCanvas/SettingsScreen/AdTests/InterstitialButton");
    ASSERT_NE(lastPlacement(), nullptr);
    EXPECT_EQ(lastPlacement()->name, "ShowIntersitialAd");
    EXPECT_TRUE(lastPlacement()->shown);
    run(kAdsSettle);

    // The banner is moved from one edge to the other while it is up, with no hide in between, and
    // must be showing after both requests.
    click("MenuCanvas/SettingsScreen/AdTests/BannerBottomButton");
    run(1.0f);
    EXPECT_TRUE(ads->isBannerShowing);
    EXPECT_EQ(ads->bannerEdge(), "bottom");
    click("MenuCanvas/SettingsScreen/AdTests/BannerTopButton");
    run(1.0f);
    EXPECT_TRUE(ads->isBannerShowing);
    EXPECT_EQ(ads->bannerEdge(), "top");

    click("MenuCanvas/SettingsScreen/AdTests/RewardedVideoButton");
    run(kAdsSettle);
    EXPECT_EQ(log.count("Rewarded Video reward: 100"), 1);
    EXPECT_EQ(ads->activity().rewardedResults, std::vector<std::string>{"Completed Cash 100"});
    EXPECT_EQ(ProfileStore::instance().readInt("kex_cash"), cash) << "the test video grants nothing";
}

TEST_F(MenuAdsTest, TheCrossPromotionCardOpensItsGameAndCloses) {
    run(0.5f);
    click("MenuCanvas/MainMenuScreen/CustomAd/GameImage");
    click("MenuCanvas/MainMenuScreen/CustomAd/DownloadButton");
    const std::vector<std::string>& opened = engine::Application::openedURLs();
    ASSERT_EQ(opened.size(), 2u);
    // The picture and the download button must lead to the same address.
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
    click("MenuCanvas/MainMenuScreen/CustomAd/CloseButton");
    // The closed card is gone from the scene only after a step.
    runtime.step(kFrame);
    EXPECT_EQ(find("MenuCanvas/MainMenuScreen/CustomAd"), nullptr);
}

TEST_F(MenuAdsTest, ThePromotionPanelLetsClicksThroughUntilItsPictureIsIn) {
    // The request to the refused address has to end first; otherwise the panel would be closed
    // merely because its list was still on the way.
    settle();
    run(0.5f);
    EXPECT_FALSE(panelOpen()) << "no list: the panel stays as the scene set it";
    // This passes only if the panel does not catch the pointer, since click() fails when something
    // covers the button.
    click("MenuCanvas/MainMenuScreen/PlayButton");
    EXPECT_TRUE(shown("MenuCanvas/CharSelectScreen")) << "the hidden panel takes no clicks";
}

TEST_F(MenuAdsTest, ThePromotionPanelOpensWithTheListsAppAndItsPictureOrGetItButtonOpensIt) {
    // A list with a single entry, so there is no doubt which app the panel picks.
    server.lists["racer"] = "[" + test::entry("Racer", "racer.app", 0) + "]";
    for (const char* way : {"GetItButton", "GamePicture"}) {
        SCOPED_TRACE(way);
        // The first round ends on the character screen with the panel closed, so the second loads
        // the menu again. That brings a new panel, and the pointer to it and its file host have to
        // be set anew.
        if (std::string(way) != "GetItButton") {
            runtime.scenes().loadSceneImmediate(2);
            promo = engine::findObjectOfType<DynamicMissionScreen>();
            ASSERT_NE(promo, nullptr);
            promo->fileHost = server.base();
        }
        engine::Application::clearOpenedURLs();
        promo->link = server.base() + "/list/racer";
        // One call may return just after a finished download has led to another, such as a picture
        // following its list. The second call waits for that one.
        settle();
        settle();
        ASSERT_TRUE(panelOpen());
        EXPECT_EQ(
            find("MenuCanvas/MainMenuScreen/DynamicMissionScreen/Name")->getComponent<engine::Text>()->text(),
            "Racer");
        // Open, it is modal: a title-screen button under it is out of reach.
        GameObject* video = find("MenuCanvas/MainMenuScreen/WatchVideoButton");
        // click() treats a pointer message as a failure, so the blocked click goes to pointerClick
        // directly and its message is compared. The empty request list then shows that the button
        // was not reached.
        std::ostringstream covered;
        ui::pointerClick(runtime, *video, covered, kFrame);
        EXPECT_EQ(covered.str(), "  the pointer lands on DynamicMissionScreen, which covers it\n");
        EXPECT_TRUE(ads->activity().rewardedRequests.empty());

        click(std::string("MenuCanvas/MainMenuScreen/DynamicMissionScreen/") + way);
        EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://store.example/app"});
        EXPECT_FALSE(panelOpen());
        // With the panel closed, the title screen's buttons are within reach again.
        click("MenuCanvas/MainMenuScreen/PlayButton");
        EXPECT_TRUE(shown("MenuCanvas/CharSelectScreen"));
    }
}

TEST_F(MenuAdsTest, TheManagersSceneLoadsPutTheLoadingOverlayOnTheCanvas) {
    struct Case {
        std::function<void(AdsManager&)> load;
        const char* scene;
    };
    // Covers both ways to name a scene, by name and by build index; index 4 is MainMenuBlockot.
    const Case cases[] = {
        {[](AdsManager& m) { m.LoadScene(SceneNames::kMainMenuBrev); }, "MainMenuBrev"},
        {[](AdsManager& m) { m.LoadScene(4); }, "MainMenuBlockot"},
    };
    run(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Fetched anew for each row, because the previous load has replaced the scene along with
        // its canvas.
        GameObject* canvas = ads->GetCanvas();
        ASSERT_NE(canvas, nullptr);
        c.load(*ads);
        GameObject* overlay = find("MenuCanvas/LoadingOverlay(Clone)");
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->transform().parent(), &canvas->transform());
        EXPECT_NE(overlay->getComponent<Loading>(), nullptr);
        // At most 600 frames, or 10 s of game time. If the scene is not in by then, the check
        // below fails instead of the loop going on.
        for (int i = 0; i < 600 && runtime.scenes().activeScene().name() != c.scene; ++i) {
            runtime.step(kFrame);
        }
        EXPECT_EQ(runtime.scenes().activeScene().name(), c.scene);
        run(0.5f);
    }
    EXPECT_TRUE(log.texts(engine::LogLevel::Warning).empty());
}

} // namespace
} // namespace kex
