/*
 * Drives the menu controller, statistics labels, settings switches, alert box, loading overlay,
 * title slideshow and base screens inside a simulated engine. The fixture clears the profile and
 * supplies a runtime; tests then build objects by hand, assign their public fields, call a handler
 * or advance time, and read back states, label texts, log lines and ad request counts. Fields have
 * to be assigned before the step or call that uses them. The profile store, the event lists, the
 * mission number and the opened-address list outlive a single object, so tests set, clear or
 * restore the parts they depend on.
 */
#include "ads/ads_manager.hpp"
#include "frontend/alert_box.hpp"
#include "frontend/main_menu.hpp"
#include "frontend/statististics.hpp"
#include "frontend/ui_controller.hpp"
#include "frontend/ui_manager.hpp"
#include "frontend/ui_setting_screen.hpp"
#include "game/base/event_handlers.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_configuration.hpp"
#include "platform/app/open_url.hpp"
#include "platform/application.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/sprite.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "support/scripted_mediation.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kex {
namespace {

using engine::GameObject;
// Fixed step length, so elapsed time is a frame count: running 0.9 s takes about 54 steps,
// whatever the speed of the machine.
constexpr float kFrame = 1.0f / 60.0f;

// Members are built before SetUp runs and destroyed in reverse order, so the runtime, declared
// first, outlives the fixture's own hold on the scripted network.
class MenuScreensTest : public ::testing::Test {
  protected:
    // The store is one instance for the whole process, so values written by an earlier test would
    // still be there. A failed clear is fatal here, and GoogleTest then skips the test body
    // instead of running it on stale data.
    void SetUp() override { ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done); }

    /// A controller with every panel it switches, hidden, and its cash label.
    UIManager& makeManager() {
        // The component goes onto an active object before its fields are set. That works because
        // the wiring below finishes before a test takes its first runtime step, which is when the
        // start logic runs.
        GameObject& canvas = GameObject::create("MenuCanvas");
        UIManager& m = canvas.addComponent<UIManager>();
        const auto panel = [](const char* name) {
            GameObject& go = GameObject::create(name);
            go.setActive(false);
            return &go;
        };
        m.MainMenuScreen = panel("MainMenuScreen");
        // The lambda hides every panel it makes; the title screen is switched back on because it
        // is the one showing when the menu opens.
        m.MainMenuScreen->setActive(true);
        m.CharSelectScreen = panel("CharSelectScreen");
        m.SettingScreen = panel("SettingScreen");
        m.ExitScreen = panel("ExitScreen");
        m.rateUsPopUp = panel("RateUs");
        m.totalCash = &GameObject::create("TotalCash").addComponent<engine::Text>();
        // Runs only after the label is assigned. A test that wants a known balance stores it
        // before calling this helper, as the video test does with 250.
        m.UpdateCash();
        return m;
    }

    // With videoReady false the manager has no mediation at all, yet its placement requests are
    // still counted, which the back and settings tests rely on. With true, the network is marked
    // as having a rewarded video before it is handed over.
    AdsManager& makeAds(bool videoReady) {
        AdsManager& ads = GameObject::create("AdsManager").addComponent<AdsManager>();
        if (videoReady) {
            network->rewardedAvailable = true;
            ads.setMediation(network);
        }
        return ads;
    }

    engine::Runtime runtime;
    ProfileStore& store = ProfileStore::instance();
    std::shared_ptr<test::ScriptedMediation> network = std::make_shared<test::ScriptedMediation>();
};

// Covers the whole table of states: the title screen leads to the exit state, four states lead
// back to the title, and three pop-up states ignore the back action. No row steps the runtime.
TEST_F(MenuScreensTest, BackActionFollowsTheStateTable) {
    struct Case {
        MainState from;
        bool ads;
        MainState to;
        bool exitShown;
        const char* why;
    };
    // The first two rows differ only in whether an ads manager exists. The state becomes exit in
    // both, but the exit panel appears only with the manager, so state and panel have to be
    // checked separately.
    const Case cases[] = {
        {MainState::main, true, MainState::exit, true, "the title screen asks to leave"},
        {MainState::main, false, MainState::exit, false, "without ads the confirmation is not shown"},
        {MainState::setting, true, MainState::main, false, "back from settings"},
        {MainState::selection, true, MainState::main, false, "back from selection"},
        {MainState::exit, true, MainState::main, false, "back from the exit question"},
        {MainState::CharSelection, true, MainState::main, false, "back from the character screen"},
        {MainState::rate, true, MainState::rate, false, "a pop-up state stays"},
        {MainState::moreGame, true, MainState::moreGame, false, "a pop-up state stays"},
        {MainState::privacyPolicy, true, MainState::privacyPolicy, false, "a pop-up state stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Scoped to one row, so it is destroyed before the next row builds another ads manager and
        // menu controller.
        engine::Runtime local;
        AdsManager* ads = c.ads ? &makeAds(false) : nullptr;
        UIManager& m = makeManager();
        // Stays as set because no frame runs before the click; the delayed reset to the title
        // state, which comes a second after start, cannot interfere.
        m.currentState = c.from;
        m.backBtnClick();
        EXPECT_EQ(m.currentState, c.to);
        EXPECT_EQ(m.ExitScreen->activeSelf(), c.exitShown);
        if (ads != nullptr) {
            // Only leaving the title screen asks for the exit placement. Coming back from settings
            // with a manager present expects 0 requests, not 1.
            EXPECT_EQ(ads->requestCount("OnExitScreen"), c.from == MainState::main ? 1 : 0);
        }
    }
}

// Compares each accepted menu name with the state it opens, and checks that a wrong case or an
// empty string leaves everything as it was.
TEST_F(MenuScreensTest, OpenMenuNamesAreExactAndSettingsFiresItsPlacement) {
    struct Case {
        const char* name;
        MainState to;
        const char* why;
    };
    const Case cases[] = {
        {"Setting", MainState::setting, "settings"},
        {"PlayerSelection", MainState::selection, "selection"},
        {"rate", MainState::rate, "rate"},
        {"moreGames", MainState::moreGame, "more games"},
        {"privacyPolicy", MainState::privacyPolicy, "privacy"},
        {"setting", MainState::CharSelection, "names compare exactly: nothing happens"},
        {"", MainState::CharSelection, "an empty name does nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Runtime local;
        engine::LogCapture log;
        AdsManager& ads = makeAds(false);
        UIManager& m = makeManager();
        // None of the names leads to this state, so finding it afterwards proves that the call
        // changed nothing. Starting from the title state would prove it just as well, but not from
        // a state that a row can reach.
        m.currentState = MainState::CharSelection;
        m.openMenu(c.name);
        EXPECT_EQ(m.currentState, c.to);
        // One flag drives the four checks on side effects: for the exact name the request count
        // and log count are 1 and the panel shows; for the other six rows the counts are 0 and the
        // panel stays hidden.
        const bool settings = std::string(c.name) == "Setting";
        EXPECT_EQ(ads.requestCount("OnSettingsScreen"), settings ? 1 : 0);
        EXPECT_EQ(log.count("SettingsButtonPressed"), settings ? 1 : 0);
        EXPECT_EQ(m.SettingScreen->activeSelf(), settings);
    }
}

// The reward is given when the video is requested, not when it ends: no frame runs between the
// call and the checks, yet the balance has already gone from 250 to 500.
TEST_F(MenuScreensTest, WatchVideoToContinueGrantsAtTheRequestOnlyWhenAVideoIsReady) {
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "a video is ready" : "no ad network: no video");
        engine::Runtime local;
        // SetUp runs once per test, not once per pass, so the second pass needs its own clear to
        // start from the same profile as the first.
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        // Stored before the manager is built so that its cash label starts from this amount; the
        // pass without a video expects 250 in both the label and the stored value.
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameCashKey, 250);
        AdsManager& ads = makeAds(ready);
        UIManager& m = makeManager();
        m.WatchVideoToContinue();
        EXPECT_EQ(m.totalCash->text(), ready ? "500" : "250") << "shown before the video has played";
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey),
                  ready ? 500 : 250);
        EXPECT_EQ(ads.requestCount("ShowRewardedVideo"), ready ? 1 : 0);
        EXPECT_EQ(store.readInt("TotalCash"), 0) << "the store cash is another counter";
    }
}

// The starting balance is 47 below 2147483647, the largest 32-bit signed integer. A plain addition
// of the 250 seen in the previous test would overflow, which is undefined for signed integers in
// C++; the expected result is the limit itself.
TEST_F(MenuScreensTest, GameCashNearTheLimitStaysAtTheLimit) {
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameCashKey, 2147483600);
    makeAds(true);
    UIManager& m = makeManager();
    m.WatchVideoToContinue();
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey), 2147483647);
}

// Follows the controller through three moments: creation, the first frame, and one second later.
// The two static pointers differ only in the case of their first letter, and they are filled at
// different moments.
TEST_F(MenuScreensTest, StartOrderBannerFirstRunMarkerInstanceAndStateResetASecondLater) {
    // The ads manager exists before the first frame, because the controller hands it the canvas
    // and asks for the banner while starting.
    AdsManager& ads = makeAds(false);
    // A non-zero value makes the reset to 0 visible. The number is static, so it would otherwise
    // keep whatever earlier code left in it.
    CustomGameManager::currentMissionNumber = 5;
    UIManager& m = makeManager();
    EXPECT_EQ(UIManager::instance.get(), &m) << "registered at creation";
    EXPECT_EQ(UIManager::Instance.get(), nullptr) << "registered only at start";
    // Chosen so that the later return to the title state can be seen; leaving the title state here
    // would make the last checks pass without any reset.
    m.currentState = MainState::setting;
    runtime.step(kFrame);
    EXPECT_EQ(UIManager::Instance.get(), &m);
    EXPECT_EQ(ads.GetCanvas(), &m.gameObject());
    EXPECT_EQ(ads.requestCount("ShowMediationBannerTop"), 1);
    EXPECT_EQ(store.readInt("MissionSet"), 1);
    EXPECT_EQ(CustomGameManager::currentMissionNumber, 0) << "a profile's first menu resets the mission";
    // With the first step this comes to about 0.92 s, still short of the delay. The next 0.2 s
    // brings it to about 1.12 s, so the two runs bracket the one-second mark without depending on
    // an exact frame.
    runtime.runFor(0.9f, kFrame);
    EXPECT_EQ(m.currentState, MainState::setting);
    runtime.runFor(0.2f, kFrame);
    EXPECT_EQ(m.currentState, MainState::main) << "one second after start";
    EXPECT_FALSE(m.rateUsPopUp->activeSelf()) << "the rate-us offer is off by default";
}

// Three buttons are pressed but two addresses open: the store page from the rate button and the
// privacy page. The one in between has a file scheme and is dropped.
TEST_F(MenuScreensTest, OutsideAddressesAreSettingsAndTheIdentifierIsEncoded) {
    engine::Application::clearOpenedURLs();
    // The identifier belongs to the application, not to the fixture, so it is saved here and put
    // back before the fatal size check, which could otherwise leave the altered value to later
    // tests.
    const std::string id = engine::Application::identifier();
    // The space, ampersand and equals sign are characters that would break a query string. They
    // are expected as %20, %26 and %3D, while the dot stays as it is; a raw ampersand would start
    // a second parameter.
    engine::Application::setIdentifier("com.kex games&x=1");
    UIManager& m = makeManager();
    m.rateUsPopUp->setActive(true);
    m.rateBtnClick();
    EXPECT_EQ(store.readInt("rateZ"), 1);
    EXPECT_FALSE(m.rateUsPopUp->activeSelf());
    m.publisherPageAddress = "file:///etc/passwd";
    m.MoreGamesYesBtnClick();
    m.PrivacyPolicyYesBtnClick();
    engine::Application::setIdentifier(id);
    const std::vector<std::string>& opened = engine::Application::openedURLs();
    ASSERT_EQ(opened.size(), 2u) << "only http and https addresses open";
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.kex%20games%26x%3D1");
    EXPECT_EQ(opened[1], m.privacyPolicyAddress);
}

// Calls the handler directly and steps no frame, so the label holds exactly what the last call
// wrote. One label serves all the rows, each overwriting the one before.
TEST_F(MenuScreensTest, PlayTimeShowsTheHourOfTheDay) {
    struct Case {
        float seconds;
        const char* shown;
        const char* why;
    };
    // For the first row, 90061 − 86400 leaves 3661 seconds, which is 1 hour, 1 minute and 1
    // second. The fourth is 23 × 3600 + 59 × 60 + 59, one second before the hours return to zero.
    const Case cases[] = {
        {90061.0f, "01h 01m 01s", "one day, one hour, one minute, one second: the day is dropped"},
        {0.0f, "00h 00m 00s", "nothing played"},
        {59.9f, "00h 00m 59s", "parts of a second are cut"},
        {86399.0f, "23h 59m 59s", "the last second of a day"},
        {-5.0f, "00h 00m 00s", "a negative time shows zero"},
    };
    GameObject& go = GameObject::create("Stats");
    auto& stats = go.addComponent<Statististics>();
    stats.GameplayTimerTxt = &GameObject::create("Timer").addComponent<engine::Text>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        stats.PlayerGameTime(c.seconds);
        EXPECT_EQ(stats.GameplayTimerTxt->text(), c.shown);
    }
}

// Labels are filled by events the component raises a second after it starts, so they can be
// assigned after the component is added.
TEST_F(MenuScreensTest, StatisticsRaiseEveryEventOnceASecondAfterStart) {
    store.writeInt("Kills_Civilians", 4);
    store.writeInt("Kills_Gangster", 2);
    store.writeString("SelectedPlayer", "Ace");
    GameObject& go = GameObject::create("Stats");
    auto& stats = go.addComponent<Statististics>();
    stats.PlayerCashTxt = &GameObject::create("Cash").addComponent<engine::Text>();
    stats.SelectedPlayerNameTxt = &GameObject::create("Name").addComponent<engine::Text>();
    stats.TotalKills_CiviliansTxt = &GameObject::create("Civ").addComponent<engine::Text>();
    stats.TotalKills_GangstersTxt = &GameObject::create("Gang").addComponent<engine::Text>();
    // Stops short of the second to show that nothing is written early; the following 0.2 s crosses
    // it.
    runtime.runFor(0.9f, kFrame);
    EXPECT_EQ(stats.PlayerCashTxt->text(), "");
    runtime.runFor(0.2f, kFrame);
    // No cash was written by this test, so 600 is what a cleared profile reports.
    EXPECT_EQ(stats.PlayerCashTxt->text(), "$ 600");
    EXPECT_EQ(stats.SelectedPlayerNameTxt->text(), "Ace");
    EXPECT_EQ(stats.TotalKills_CiviliansTxt->text(), "4");
    EXPECT_EQ(stats.TotalKills_GangstersTxt->text(), "2");
    EXPECT_FALSE(stats.isInvoking()) << "its own pending calls are cancelled";
}

// In these two keys 0 means on and any other value means off, so a toggle writes 1 over 0, and 0
// over anything else.
TEST_F(MenuScreensTest, SettingSwitchesFlipZeroMeansOnAndDriveTheCameraSource) {
    struct Case {
        int stored;
        int written;
        const char* why;
    };
    const Case cases[] = {
        {0, 1, "on turns off"},
        {1, 0, "off turns on"},
        {5, 0, "any other value reads as off and is written on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Runtime local;
        GameObject& cam = GameObject::create("Main Camera");
        // The screen is never given the audio source. The test only provides a tagged camera that
        // carries one, so removing the tag, the camera or the source would take away what the
        // screen acts on.
        cam.setTag("MainCamera");
        cam.addComponent<engine::Camera>();
        auto& source = cam.addComponent<engine::AudioSource>();
        GameConfiguration::SetIntegerGameKeyValue("sound", c.stored);
        GameConfiguration::SetIntegerGameKeyValue("music", 0);
        GameObject& go = GameObject::create("Settings");
        auto& screen = go.addComponent<UISettingScreen>();
        screen.OnSoundToggle();
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("sound"), c.written);
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("music"), 0);
        // In the first row sound has just become 1, off, yet the source is audible because music,
        // still 0, is applied after it. Reversing that order would leave the source muted.
        EXPECT_FALSE(source.mute()) << "music is applied last and is on: both act on the one source";
        // Changing the key alone does nothing to the source; InitScreen applies it again. Music
        // off then mutes the source even in the two rows where sound is on.
        GameConfiguration::SetIntegerGameKeyValue("music", 1);
        screen.InitScreen();
        EXPECT_TRUE(source.mute());
    }
}

// Goes through show, refused close, close and show again, looking at both visibility and the
// number of listeners on the button.
TEST_F(MenuScreensTest, AlertBoxClosesOnlyOnOkAndDropsItsListenerWhenHidden) {
    GameObject& go = GameObject::create("Alert");
    // Hidden before the component is added, so the title label and button can be assigned before
    // the box is first shown by Setup.
    go.setActive(false);
    auto& box = go.addComponent<AlertBox>();
    box.titleTxt = &GameObject::create("T").addComponent<engine::Text>();
    box.actionBtn = &GameObject::create("B").addComponent<engine::Button>();
    box.Setup("Title", "Text", "Fine", "OK");
    EXPECT_TRUE(go.activeSelf());
    EXPECT_EQ(box.titleTxt->text(), "Title");
    box.actionBtn->click();
    EXPECT_TRUE(go.activeSelf()) << "upper-case OK does not close";
    // Called while the box is still open, which changes the action from the upper-case to the
    // lower-case form; the comparison is exact.
    box.Setup("Title", "Text", "Fine", "ok");
    box.actionBtn->click();
    EXPECT_FALSE(go.activeSelf());
    EXPECT_EQ(box.actionBtn->onClick().listenerCount(), 0) << "removed when hidden";
    box.Setup("Title", "Text", "Fine", "ok");
    // A count of 2 would mean that the earlier binding survived hiding, and a single click would
    // then run the action twice.
    EXPECT_EQ(box.actionBtn->onClick().listenerCount(), 1) << "rebound once when shown again";
}

TEST_F(MenuScreensTest, ExitYesQuitsTheGame) {
    UIManager& m = makeManager();
    m.currentState = MainState::exit;
    m.exitYesBtnClick();
    // Quitting is recorded as a request on the runtime, so the test process carries on and can
    // read it.
    EXPECT_TRUE(runtime.quitRequested());
}

// The overlay must become a child of the canvas and keep the position its prefab gave it relative
// to that parent.
TEST_F(MenuScreensTest, OpenSceneBuildsTheOverlayUnderTheCanvasWithItsOwnLayout) {
    GameObject& canvas = GameObject::create("MainCanvas");
    // An offset canvas tells the two ways of attaching apart. Keeping the local layout leaves (1,
    // 2); keeping the world position instead would turn it into (−99, −48).
    canvas.transform().setPosition({100, 50, 0});
    auto& controller = GameObject::create("Controller").addComponent<UIController>();
    controller.MainCanvas = &canvas;
    // The prefab is a name plus a function that fills in the new root, so the object name and
    // position checked below come from this lambda.
    controller._LoadingPrefab = engine::Prefab{"Loading", [](GameObject& root) {
                                                   root.setName("LoadingOverlay");
                                                   root.transform().setLocalPosition({1, 2, 0});
                                               }};
    controller.OpenScene("ignored");
    // Searching by path checks the parent and the name together. The null check is fatal because
    // the following lines dereference the result.
    GameObject* overlay = GameObject::find("MainCanvas/LoadingOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->transform().localPosition().x, 1.0f) << "its own local layout is kept";
    EXPECT_FLOAT_EQ(overlay->transform().localPosition().y, 2.0f);
}

// One cycle is 1.0 s of staying plus 0.5 s of fading. The runs end at about 1.4 s and 1.6 s, on
// either side of the first change.
TEST_F(MenuScreensTest, SlideshowWithOnePictureReshowsItEachCycle) {
    GameObject& go = GameObject::create("Title");
    auto& menu = go.addComponent<MainMenu>();
    menu.MainScreen = &GameObject::create("Picture").addComponent<engine::Image>();
    menu.MainScreens = {std::make_shared<engine::Sprite>()};
    menu.timeToStay = 1.0f;
    menu.timeOfFade = 0.5f;
    menu._playScreens = true;
    runtime.runFor(1.4f, kFrame);
    EXPECT_EQ(menu.MainScreen->overrideSprite(), nullptr) << "the first picture goes in after one cycle";
    runtime.runFor(0.2f, kFrame);
    EXPECT_EQ(menu.MainScreen->overrideSprite(), menu.MainScreens[0]);
    // With one picture the next index is 1, which equals the length, so it returns to 0.
    EXPECT_EQ(menu.indexOfScreen, 0) << "wraps at the array's length";
    // Emptied while the show is running. The run below passes the end of the second cycle, at
    // about 3.0 s, where the missing pictures are noticed.
    menu.MainScreens.clear();
    engine::LogCapture log;
    runtime.runFor(1.6f, kFrame);
    EXPECT_FALSE(menu._playScreens) << "an empty slideshow stops with one error line";
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
}

/// Writes down the level lines of scene loads; counts the cash events every such screen heard.
class LoadScreen : public UIBaseScreen {
    ENGINE_COMPONENT(LoadScreen)
  public:
    // Static, so the count can still be read after the screens are destroyed. It adds up over all
    // instances and is not cleared between tests, so a test that uses it sets it to 0 first.
    static inline int cashHeard{0};
    void PlayerCashUpdated(int /*cash*/) override { ++cashHeard; }
};

// A screen that goes away with its scene must also leave the static event lists, or a later event
// would call into a destroyed object.
TEST_F(MenuScreensTest, AScreenWhoseSceneWasUnloadedHearsNothingMore) {
    runtime.scenes().addToBuild("First",
                                [](engine::Scene&) { GameObject::create("A").addComponent<LoadScreen>(); });
    runtime.scenes().addToBuild("Second", [](engine::Scene&) {});
    // Takes effect within the call, unlike loadScene below, which is followed by a step before its
    // result is checked. The number is the position in which the scene was added.
    runtime.scenes().loadSceneImmediate(0);
    LoadScreen::cashHeard = 0;
    EventHandlers::updateCash(1);
    EXPECT_EQ(LoadScreen::cashHeard, 1);
    runtime.scenes().loadScene(1);
    runtime.step(kFrame);
    EventHandlers::updateCash(1);
    EXPECT_EQ(LoadScreen::cashHeard, 1) << "its scene is gone";
    EXPECT_TRUE(EventHandlers::OnCashUpdated.empty());
    runtime.scenes().loadScene(0);
    runtime.step(kFrame);
    // Going back to the first scene creates a new screen, but no cash event is raised after that,
    // so the count stays at 1.
    EXPECT_EQ(LoadScreen::cashHeard, 1) << "no stale scene-loaded listener runs for the gone screen";
}

// Two screens live in each scene and both react to the load, so adding the time once per screen
// would give about 4 s instead of 2.
TEST_F(MenuScreensTest, EachSceneLoadAddsThePreviousScenesTimeOnceWhateverTheScreenCount) {
    runtime.scenes().addToBuild("First", [](engine::Scene&) {
        GameObject::create("A").addComponent<LoadScreen>();
        GameObject::create("B").addComponent<LoadScreen>();
    });
    runtime.scenes().addToBuild("Second", [](engine::Scene&) {
        GameObject::create("A").addComponent<LoadScreen>();
        GameObject::create("B").addComponent<LoadScreen>();
    });
    engine::LogCapture log;
    runtime.scenes().loadSceneImmediate(0);
    // Read after the first scene has loaded, so that only the time added by the second load is
    // measured.
    const float before = EventHandlers::getGameTime();
    runtime.runFor(2.0f, kFrame);
    const double ran = runtime.time().time;
    runtime.scenes().loadScene(1);
    runtime.step(kFrame);
    const float added = EventHandlers::getGameTime() - before;
    // The tolerance is about three frames, enough for the extra step that performs the load but
    // far below the 2 s error of a double count or a missed one.
    EXPECT_NEAR(added, ran, 0.05) << "the time the first scene ran, counted once, not twice nor 0";
    EXPECT_EQ(log.countContaining("Level: 1 GameTime: "), 2) << "each screen logs its line";
    EXPECT_EQ(log.countContaining("Level: 0 GameTime: 00.00"), 2);
}

} // namespace
} // namespace kex
