/*
 * Runs the game from its boot scene and checks what the ads manager does on the way to the main
 * menu. Setup loads scene 0 and takes the manager from it; a test then changes the lookup address
 * before the first step, and steps frames until the menu, the lookup result or the age question
 * arrives. A loopback server shared by the suite supplies country replies. The tests cover which
 * countries are asked, lookups that fail, dialogs and overlays on the lasting canvas, and a key
 * that must not be written out.
 */
#include "kits/ads/simulated_ad_mediation.hpp"

#include "ads/ads_manager.hpp"
#include "ads/ads_report.hpp"
#include "ads/dialog_box.hpp"
#include "ads/promotion_panel.hpp"
#include "game/base/profile_store.hpp"
#include "game/game_components.hpp"
#include "game/game_scenes.hpp"
#include "game/loading.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/net/web_request_system.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "support/geo_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

/// The game from its boot scene, with the boot's country lookup pointed at a loopback address before
/// the manager starts.
class BootAdsTest : public ::testing::Test {
  protected:
    // The server is started once for the suite and its replies do not change, so the tests can
    // share it. DE leads to the question and GB does not, which gives one reply for each path.
    static void SetUpTestSuite() {
        s_server = new test::GeoServer();
        s_server->reply("de", 200, R"({"status":"success","countryCode":"DE"})");
        s_server->reply("gb", 200, R"({"countryCode":"GB"})");
        s_server->start();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    // The profile is cleared first, since a consent recorded by an earlier test would keep the
    // question away. Components are registered before the scenes that use them are loaded. No
    // frame is stepped here, which leaves a test free to change the manager's fields before it
    // starts.
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        registerGameComponents();
        addGameScenes(runtime.scenes());
        runtime.scenes().loadSceneImmediate(0);
        manager = AdsManager::Instance.get();
        ASSERT_NE(manager, nullptr);
    }

    /// A fresh run from the boot scene: the surviving manager of the last one is let go first, or the
    /// boot's new one would remove itself.
    void reboot() {
        engine::Object::destroy(manager->gameObject());
        // The step completes the destruction; the scene must not be loaded before that.
        runtime.step(kFrame);
        runtime.scenes().loadSceneImmediate(0);
        manager = AdsManager::Instance.get();
        ASSERT_NE(manager, nullptr);
    }

    [[nodiscard]] std::string activeScene() { return runtime.scenes().activeScene().name(); }

    /// Frames, with a little wall-clock time between them for the loopback replies, until done() or
    /// 20 s of wall-clock time.
    void runUntil(const std::function<bool()>& done) {
        // Running out of time is not reported here. The loop just ends, so callers check the
        // awaited state again afterwards.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            runtime.step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    [[nodiscard]] std::string report() const {
        std::ostringstream out;
        printAdsReport(out, manager);
        return out.str();
    }

    // These two texts mean that there is no outcome yet; anything else, a country or a failure,
    // counts as done. They must match the wording the activity uses, or a wait on this would end
    // at once.
    [[nodiscard]] bool lookupDone() const {
        return manager->activity().countryLookup != "not looked up" &&
               manager->activity().countryLookup != "pending";
    }

    static inline test::GeoServer* s_server{nullptr};
    engine::Runtime runtime;
    AdsManager* manager{nullptr};
    // Built with the fixture and therefore before SetUp, so it also catches what is logged while
    // the boot scene loads.
    engine::LogCapture log;
};

TEST_F(BootAdsTest, TheBootSceneHoldsTheAdsManagerItsTemplatesAndTheConsentPieces) {
    EXPECT_TRUE(manager->TestMode);
    EXPECT_NE(manager->gameObject().getComponent<kit::SimulatedAdNetwork>(), nullptr);
    EXPECT_NE(manager->DialogBox, nullptr);
    EXPECT_NE(manager->Loading, nullptr);
    EXPECT_TRUE(manager->checkConsentAtStart);
    // Just the form of the address is checked, and this test steps no frame that would use it.
    EXPECT_EQ(manager->geoIpUrl.rfind("https://", 0), 0u) << manager->geoIpUrl;
    EXPECT_TRUE(manager->geoIpUrl.ends_with("/json/")) << manager->geoIpUrl;
    EXPECT_LE(manager->geoIpTimeoutSeconds, 5.0f) << "a machine without network gives up soon";
    ASSERT_NE(manager->GetCanvas(), nullptr);
    // Being in the surviving scene is what keeps this canvas, and the dialogs under it, alive when
    // the boot scene goes.
    EXPECT_EQ(manager->GetCanvas()->scene(), &runtime.scenes().survivingScene())
        << "the boot's dialogs outlive the boot screen";
    const Consent* consent = engine::findObjectOfType<Consent>();
    ASSERT_NE(consent, nullptr);
    EXPECT_NE(consent->privayPolicyButton.get(), nullptr);
}

TEST_F(BootAdsTest, AnUnreachableLookupAsksNothingAndTheMenuComesAsUsual) {
    test::SilentServer silent;
    struct Case {
        const char* why;
        std::string url;
        bool answers; ///< the lookup ends within the run
    };
    const Case cases[] = {
        {"a refused connection", "http://127.0.0.1:1/json/", true},
        {"a missing page", s_server->url("missing"), true},
        {"a host that does not exist", "https://geoip.invalid/json/", true},
        {"a server that never answers", silent.url("/json/"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // SetUp has already booted for the first case; the later ones need a fresh manager whose
        // lookup has not run yet.
        if (&c != &cases[0]) {
            reboot();
        }
        manager->geoIpUrl = c.url;
        manager->geoIpTimeoutSeconds = 4.0f;
        log.clear();
        // For the silent server, reaching the menu is enough: the report must then still say
        // pending, as the 4 s timeout has yet to run out. The other three cases wait for both the
        // menu and the end of the lookup.
        runUntil([&] { return activeScene() == SceneNames::kMainMenu && (!c.answers || lookupDone()); });
        EXPECT_EQ(activeScene(), SceneNames::kMainMenu);
        EXPECT_EQ(GameObject::find("AgePopUp"), nullptr);
        EXPECT_TRUE(manager->countryCode.empty());
        const std::string text = report();
        EXPECT_NE(text.find(c.answers ? "  country lookup: failed (" : "  country lookup: pending\n"),
                  std::string::npos)
            << text;
        // A lookup that fails is an ordinary outcome for the game, so it must not be logged as an
        // error.
        EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
    }
}

TEST_F(BootAdsTest, AListedCountryIsAskedAtBootAndTheQuestionStaysIntoTheMenu) {
    manager->geoIpUrl = s_server->url("de");
    // The boot screen held (its menu load waits on game time) until the answer is in.
    engine::Time::setTimeScale(0.0f);
    runUntil([&] { return GameObject::find("AgePopUp") != nullptr; });
    engine::Time::setTimeScale(1.0f);
    GameObject* age = GameObject::find("AgePopUp");
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(activeScene(), "Boot");
    EXPECT_EQ(log.count("asking consent"), 1);
    // A Ref turns null once its object is destroyed, so it can tell whether this very dialog
    // outlived the scene change. The raw pointer could not.
    const engine::Ref<GameObject> question(age);
    runUntil([&] { return activeScene() == SceneNames::kMainMenu; });
    ASSERT_EQ(activeScene(), SceneNames::kMainMenu);
    runtime.step(kFrame);
    ASSERT_NE(question.get(), nullptr) << "the boot screen went, the question did not";
    // Yes: under 16, so no personalised ads, and the network is told.
    auto* box = question->getComponent<DialogBox>();
    ASSERT_NE(box, nullptr);
    box->PositiveButtonCallBack();
    runtime.step(kFrame);
    EXPECT_EQ(ProfileStore::instance().readString("UserConsent"), "False");
    EXPECT_EQ(ProfileStore::instance().readString("ConsentReceived"), "true");
    auto* network = manager->gameObject().getComponent<kit::SimulatedAdNetwork>();
    ASSERT_NE(network, nullptr);
    // The optional tells two states apart: false is a refusal passed on to the network, while an
    // empty value would mean it was not told anything.
    EXPECT_EQ(network->mediation()->consent(), std::optional<bool>(false));
    EXPECT_NE(report().find("  country lookup: country DE\n  consent: age question asked\n"),
              std::string::npos)
        << report();
}

TEST_F(BootAdsTest, AnUnlistedCountryIsNotAsked) {
    manager->geoIpUrl = s_server->url("gb");
    // Waits for the lookup and not for the menu, because a missing question proves something only
    // once the country is known.
    runUntil([&] { return lookupDone(); });
    EXPECT_EQ(manager->countryCode, "GB");
    EXPECT_EQ(GameObject::find("AgePopUp"), nullptr);
    EXPECT_NE(report().find("  consent: not asked (country not listed)\n"), std::string::npos) << report();
}

TEST_F(BootAdsTest, AKeySetInTheSceneNeverReachesTheLogTheProfileOrTheReport) {
    const std::string secret = "c0ffee-77-secret";
    manager->TestMode = false;
    manager->mediationAppKey = secret;
    manager->geoIpUrl = "http://127.0.0.1:1/json/";
    runUntil([&] { return activeScene() == SceneNames::kMainMenu && lookupDone(); });
    // Another 2 s of frames (120 at 1/60 s) in the menu, so that what is logged or stored after
    // the scene change is covered as well.
    for (int i = 0; i < 120; ++i) {
        runtime.step(kFrame);
    }
    ASSERT_EQ(activeScene(), SceneNames::kMainMenu);
    EXPECT_EQ(log.count("key set"), 3);
    EXPECT_EQ(log.countContaining("c0ffee"), 0);
    for (const ProfileEntry& e : ProfileStore::instance().list()) {
        std::ostringstream value;
        // Profile values are a variant, so they are streamed to text whatever their type, and a
        // key stored as a value is found as well as one stored as a name.
        std::visit([&value](const auto& v) { value << v; }, e.value);
        EXPECT_EQ(e.key.find("c0ffee"), std::string::npos) << e.key;
        EXPECT_EQ(value.str().find("c0ffee"), std::string::npos) << e.key;
    }
    const std::string text = report();
    EXPECT_NE(text.find("  network: simulated, key set\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("c0ffee"), std::string::npos) << text;
}

TEST_F(BootAdsTest, ALoadingOverlayOnTheLastingCanvasGoesOnceItsSceneIsIn) {
    manager->geoIpUrl = "http://127.0.0.1:1/json/";
    // The boot screen's own menu load waits on game time; this load does not.
    engine::Time::setTimeScale(0.0f);
    manager->LoadScene(SceneNames::kMainMenuBrev);
    GameObject* canvas = manager->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    // One child means that getChild(0) below can be nothing but the overlay; the Loading component
    // then confirms it.
    ASSERT_EQ(canvas->transform().childCount(), 1);
    const engine::Ref<GameObject> overlay(&canvas->transform().getChild(0)->gameObject());
    EXPECT_NE(overlay->getComponent<Loading>(), nullptr);
    runUntil([&] { return activeScene() == SceneNames::kMainMenuBrev; });
    engine::Time::setTimeScale(1.0f);
    ASSERT_EQ(activeScene(), SceneNames::kMainMenuBrev);
    // The wait ends in the frame in which the new scene is active. The overlay gets one more frame
    // to go.
    runtime.step(kFrame);
    EXPECT_EQ(overlay.get(), nullptr) << "it would cover the menu it loaded";
    EXPECT_NE(GameObject::find("MenuCanvas"), nullptr);
}

} // namespace
} // namespace kex
