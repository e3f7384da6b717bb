/*
 * Drives the promotion panel, the list item and the cross-promotion card against a test server
 * that hands out a named JSON list per case. A panel fetches its list, picks a slot, fills in the
 * name, then fetches the picture and opens only when that has arrived. The fixture builds the
 * objects and settle() pumps the runtime until the web requests are done; the tests then look at
 * widgets, request counts, opened URLs and the log. The last two tests call the list functions
 * directly and need no runtime.
 */
#include "ads/promotion_list.hpp"
#include "ads/promotion_panel.hpp"
#include "platform/app/open_url.hpp"
#include "platform/application.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/net/web_request_system.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "support/promo_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

using test::entry;
using test::PromoServer;

class PromotionPanelTest : public ::testing::Test {
  protected:
    // The identifier matches the "Us" entries, which makes them this app's own promotion. Opened
    // URLs are held statically by Application, so they are cleared here to keep one test's links
    // out of the next.
    void SetUp() override {
        engine::Application::setIdentifier("city.kex.game");
        engine::Application::clearOpenedURLs();
        server.lists["two"] =
            "[" + entry("Other", "other.app", 1) + "," + entry("Us", "city.kex.game", 0) + "]";
        server.lists["self"] = "[" + entry("Us", "city.kex.game", 0) + "]";
        server.lists["first"] = "[" + entry("Racer", "racer.app", 0) + "]";
        // Three entries allow indices 0 to 2, so A at 5 falls out while B and C land in slots 1
        // and 2. Slot 0 stays empty, and a filled slot 1 does not stand in for it.
        server.lists["outofrange"] =
            "[" + entry("A", "a", 5) + "," + entry("B", "b", 1) + "," + entry("C", "c", 2) + "]";
        server.lists["missingpic"] = "[" + entry("Racer", "racer.app", 0, "nothere") + "]";
        server.lists["badid"] = "[" + entry("Racer", "racer.app", 0, "../x") + "]";
        server.lists["badlink"] = "[" + entry("Racer", "racer.app", 0, "pic", "javascript:alert(1)") + "]";
        server.lists["object"] = R"({"name":"x"})";
        server.lists["garbage"] = "[{";
        // Valid JSON whose second entry has a number for a name: that entry alone is dropped and
        // the first still shows.
        server.lists["wrongtype"] = "[" + entry("Racer", "racer.app", 0) + R"(,{"name":7,"index":0}])";
        std::string many = "[";
        // One entry over the limit of 256, each with its own index, so the size alone is the
        // reason for refusal.
        for (int i = 0; i < 257; ++i) {
            many += (i ? "," : "") + entry("n", "b", i);
        }
        server.lists["many"] = many + "]";
    }

    // Builds a panel for one of the server's lists. The object stays inactive until link, host and
    // widgets are all set, so the screen never runs half wired. Call settle() afterwards to let
    // its requests finish.
    DynamicMissionScreen& panel(const std::string& list) {
        GameObject& go = GameObject::create("Promo");
        go.setActive(false);
        auto& group = go.addComponent<engine::CanvasGroup>();
        // Starts hidden, so the alpha of 1 that open() looks for has to come from the screen
        // itself.
        group.setAlpha(0.0f);
        auto& screen = go.addComponent<DynamicMissionScreen>();
        screen.link = server.base() + "/list/" + list;
        screen.fileHost = server.base();
        auto child = [&](const char* name) -> GameObject& {
            GameObject& c = GameObject::create(name);
            c.transform().setParent(&go.transform(), false);
            return c;
        };
        screen.txt_Name = &child("Name").addComponent<engine::Text>();
        GameObject& image = child("Picture");
        screen.img_Game = &image.addComponent<engine::Image>();
        image.addComponent<engine::Button>();
        screen.btn_GetIt = &child("GetIt").addComponent<engine::Button>();
        // Off from the start, so finding it interactable later proves that the screen enabled it.
        screen.btn_GetIt->setInteractable(false);
        screen.btn_Close = &child("Close").addComponent<engine::Button>();
        go.setActive(true);
        return screen;
    }

    // Runs frames until no web request is in flight. The first step lets a new panel issue its
    // request; without it the count could still be 0 and the loop would end at once. A follow-up
    // request is waited for only if it starts in the same step that finishes the one before. The
    // 20 second limit turns a stuck request into failed expectations instead of a hang, and the
    // last step gives finished replies one more frame.
    void settle() {
        auto& web = runtime.system<engine::WebRequestSystem>();
        runtime.step(0.02f);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (web.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
            runtime.step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        runtime.step(0.02f);
    }

    // Compares with exactly 1, so a partly faded panel counts as closed.
    static bool open(DynamicMissionScreen& s) { return s.canvasGroup->alpha() == 1.0f; }

    // Declared before the runtime so that it is destroyed after it: the server is still there
    // while the runtime shuts down.
    PromoServer server;
    engine::Runtime runtime;
    engine::LogCapture log;
};

TEST_F(PromotionPanelTest, ListsDecideWhatIsShown) {
    struct Case {
        const char* list;
        bool opens;
        const char* name;
        int pictureRequests;
        const char* logLine;
    };
    // The name is set before the picture is asked for, so "missingpic" and "badid" leave "Racer"
    // on a closed panel; "badid" is refused before a request goes out. The logged count leaves out
    // entries that cannot be read ("wrongtype" has two and logs 1) but includes those with a bad
    // index ("outofrange" logs 3). A null logLine means the log is not checked.
    const Case cases[] = {
        {"two", true, "Other", 1, "Promotion list: 2 entries"}, // slot 0 is this app: slot 1 shows
        {"self", false, "", 0, "Promotion list: 1 entries"},
        {"first", true, "Racer", 1, nullptr},
        {"outofrange", false, "", 0, "Promotion list: 3 entries"}, // index 5 dropped, slot 0 empty
        {"missingpic", false, "Racer", 1, nullptr},
        {"badid", false, "Racer", 0, nullptr},
        {"object", false, "", 0, "Promotion list refused: the list is not a JSON array"},
        {"garbage", false, "", 0, nullptr},
        {"many", false, "", 0, "Promotion list refused: the list has 257 entries, over 256"},
        {"wrongtype", true, "Racer", 1, "Promotion list: 1 entries"},
        {"absent", false, "", 0, nullptr}, // 404: the panel stays as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // All cases share one fixture, so the log and the request counter start afresh for each.
        log.clear();
        server.pictureRequests = 0;
        DynamicMissionScreen& screen = panel(c.list);
        settle();
        EXPECT_EQ(open(screen), c.opens);
        EXPECT_EQ(screen.txt_Name->text(), c.name);
        EXPECT_EQ(server.pictureRequests.load(), c.pictureRequests);
        EXPECT_EQ(screen.btn_GetIt->interactable(), c.opens) << "usable only once the picture is in";
        if (c.logLine != nullptr) {
            EXPECT_EQ(log.count(c.logLine), 1);
        }
        // The step after destroy carries out the removal, so no old panel is left running beside
        // the next one.
        engine::Object::destroy(screen.gameObject());
        runtime.step(0.02f);
    }
}

TEST_F(PromotionPanelTest, RefusalsAreLogged) {
    panel("missingpic");
    settle();
    EXPECT_EQ(log.countContaining("WWW Error: "), 1);
    log.clear();
    panel("badid");
    settle();
    EXPECT_EQ(
        log.count("Promotion picture refused: the picture id holds characters other than letters, digits, "
                  "'-', '_', '.'"),
        1);
    log.clear();
    panel("wrongtype");
    settle();
    EXPECT_EQ(log.countContaining("Promotion list: entry 1 dropped: "), 1);
}

TEST_F(PromotionPanelTest, GetItOpensOnlyWebLinksAndAlwaysCloses) {
    DynamicMissionScreen& good = panel("first");
    settle();
    ASSERT_TRUE(open(good));
    good.OnGetIt();
    EXPECT_FALSE(open(good));
    EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://store.example/app"});

    // The link is not checked while the list loads: the panel opens as usual and the refusal comes
    // on the click.
    DynamicMissionScreen& bad = panel("badlink");
    settle();
    ASSERT_TRUE(open(bad));
    log.clear();
    bad.OnGetIt();
    EXPECT_FALSE(open(bad)) << "the panel still closes";
    // Still the one URL from the good panel; the refused link added nothing.
    EXPECT_EQ(engine::Application::openedURLs().size(), 1u);
    EXPECT_EQ(log.countContaining("Promotion link refused: "), 1);
}

// One step sends the list request, then the panel is destroyed with the reply outstanding.
// settle() still sees the request through, and the reply must neither log a list nor start a
// picture download.
TEST_F(PromotionPanelTest, APanelGoneBeforeItsReplyDropsIt) {
    DynamicMissionScreen& screen = panel("first");
    runtime.step(0.02f);
    engine::Object::destroy(screen.gameObject());
    settle();
    EXPECT_EQ(server.pictureRequests.load(), 0);
    EXPECT_EQ(log.countContaining("Promotion list: "), 0);
}

TEST_F(PromotionPanelTest, AListItemReadsOnlyWebPicturesAndOpensOnceItsPictureIsIn) {
    struct Case {
        std::string picture;
        bool downloaded;
        int requests;
        const char* logLine;
    };
    // A missing picture still costs a request, while a file address or a bare id is turned down
    // before reaching the server. Each of the three failures logs exactly one "WWW Error: ".
    const Case cases[] = {
        {server.base() + "/s/pic?dl=1", true, 1, "WWW Ok! and Sprite Downloaded"},
        {server.base() + "/s/gone?dl=1", false, 1, nullptr},
        {"file:///etc/passwd", false, 0, "WWW Error: the picture address is not http or https"},
        {"pic", false, 0, "WWW Error: the picture address is not http or https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        log.clear();
        server.pictureRequests = 0;
        engine::Application::clearOpenedURLs();
        GameObject& go = GameObject::create("Item");
        auto& item = go.addComponent<MissionItem>();
        item.btn_Mission = &go.addComponent<engine::Button>();
        item.txt_Loading = &GameObject::create("Loading").addComponent<engine::Text>();
        item.txt_LevelCount = &GameObject::create("Count").addComponent<engine::Text>();
        MissionStats stats{"Racer", "", "racer.app", c.picture, "https://store.example/racer", 0};
        item.InitItem(stats, 3);
        EXPECT_EQ(item.txt_LevelCount->text(), "3");
        // A click before the picture is in must open nothing. The URL count at the end covers both
        // clicks: if this one had opened the link too, a downloaded item would show 2 instead of
        // 1.
        item.OnMission();
        settle();
        EXPECT_EQ(item.sprDownloaded, c.downloaded);
        EXPECT_EQ(item.btn_Mission->interactable(), c.downloaded);
        EXPECT_EQ(server.pictureRequests.load(), c.requests);
        EXPECT_EQ(log.countContaining("WWW Error: "), c.downloaded ? 0 : 1);
        if (c.logLine != nullptr) {
            EXPECT_EQ(log.count(c.logLine), 1);
        }
        item.OnMission();
        EXPECT_EQ(engine::Application::openedURLs().size(), c.downloaded ? 1u : 0u)
            << "opens only once the picture is in";
    }
}

TEST_F(PromotionPanelTest, TheCrossPromotionCardOpensOnlyWebLinks) {
    GameObject& go = GameObject::create("CustomAd");
    auto& card = go.addComponent<CustomAd>();
    // Setting a link does not check it; OnClick does. A refused link leaves the card usable, and
    // the next SetCustomAd replaces it.
    card.SetCustomAd("intent://store/app", nullptr);
    card.OnClick();
    EXPECT_TRUE(engine::Application::openedURLs().empty());
    EXPECT_EQ(log.countContaining("Promotion link refused: "), 1);
    card.SetCustomAd("https://store.example/other", nullptr);
    card.OnClick();
    EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{"https://store.example/other"});
    // OnClose destroys the card's object, so card and go must not be used after the next step. The
    // Ref can still be asked, as it turns null once the object is gone.
    const engine::Ref<GameObject> ref(&go);
    card.OnClose();
    runtime.step(0.02f);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(PromotionList, PictureIdsAreCheckedBeforeAnyRequest) {
    struct Case {
        std::string id;
        bool fine;
    };
    // An id needs 1 to 256 characters out of ASCII letters, digits, '-', '_' and '.'. "." and ".."
    // pass that test but are refused as path steps, and '%' is refused so that an escaped dot or
    // slash cannot get into the address.
    const Case cases[] = {
        {"abc-DEF_09.png", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a?b", false},
        {"a%2e", false},
        {std::string(256, 'a'), true},
        {std::string(257, 'a'), false},
        {"a b", false},
        {"é", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thumbnailIdProblem(c.id).empty(), c.fine) << c.id;
    }
    EXPECT_EQ(pictureAddress("https://h", "x1"), "https://h/s/x1?dl=1");
}

TEST(PromotionList, RepeatedIndicesKeepTheLaterEntry) {
    std::vector<std::string> refusals;
    // Three entries give three slots. A takes slot 0 and B replaces it, which is the first
    // refusal; C at -1 is out of range, which is the second. Slots 1 and 2 stay empty.
    const auto slots = arrangeSlots(
        {{"A", "", "a", "", "", 0}, {"B", "", "b", "", "", 0}, {"C", "", "c", "", "", -1}}, &refusals);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0]->name, "B");
    EXPECT_FALSE(slots[1]);
    EXPECT_EQ(refusals.size(), 2u);
    EXPECT_EQ(chooseSlot(slots, "b"), std::nullopt) << "slot 0 is this app and slot 1 is empty";
}

} // namespace
} // namespace kex
