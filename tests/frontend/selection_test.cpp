/*
 * Drives the front end's level, character, carousel, loading, mode and gameplay-character
 * components through their public calls, then checks widgets, log lines and stored profile values.
 * Each test starts from a cleared profile, builds its objects in code, and usually steps the
 * runtime one frame so that start-up logic runs before input is simulated. Stored values act as
 * input when written before that step and as results when read afterwards. Table tests build a
 * fresh local runtime for each row, because the profile store is a singleton that outlives any one
 * runtime.
 */
#include "ads/ads_manager.hpp"
#include "frontend/character_game_manager.hpp"
#include "frontend/character_selection.hpp"
#include "frontend/loading_bar.hpp"
#include "frontend/mode_selection.hpp"
#include "frontend/player_selection.hpp"
#include "frontend/ui_level_selection.hpp"
#include "game/base/profile_store.hpp"
#include "game/game_configuration.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;
// One simulated frame at 60 per second, about 16.7 ms. A single step is enough for the screens
// here to run their start-up logic.
constexpr float kFrame = 1.0f / 60.0f;

// Takes the bare key name, such as "levelSlctd". Raw reads through the store must spell out the
// full key instead, as in "kex_m1".
int prefixed(const std::string& key) {
    return GameConfiguration::GetIntegerGameKeyValue(key);
}

// Holds what the tests share: a cleared profile, a runtime, and builders for the nine-item level
// screen and its expected highlight patterns.
class SelectionTest : public ::testing::Test {
  protected:
    // The store is a process-wide singleton, so values written by one test would leak into the
    // next. A failed clear is fatal here and keeps the test body from running on stale data.
    void SetUp() override { ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done); }

    /// A level screen with nine items "m1".."m9", built but not yet started.
    UILevelSelection& makeLevels() {
        // Built as a scene builds it: the screen and its buttons awake once all are wired.
        engine::ConstructionScope scope;
        GameObject& screen = GameObject::create("LevelScreen");
        auto& levels = screen.addComponent<UILevelSelection>();
        levels.btn_Next = &GameObject::create("Continue").addComponent<engine::Button>();
        levels.lock_obj = &GameObject::create("Lock");
        levels.detailsTxt = &GameObject::create("Details").addComponent<engine::Text>();
        // Names count from 1 while indices and details count from 0: the fourth item is "m4" with
        // index 3 and text "details 3". Keep this offset in mind when a test writes an unlock key
        // by name and clicks by index.
        for (int i = 0; i < 9; ++i) {
            GameObject& go = GameObject::create("Level" + std::to_string(i));
            auto& item = go.addComponent<ItemGameLevel>();
            item.level.lvl_name = "m" + std::to_string(i + 1);
            item.level.lvl_Index = i;
            item.level.lvl_details = "details " + std::to_string(i);
            item.btn_Level = &go.addComponent<engine::Button>();
            item.img_Selected = &GameObject::create("Mark" + std::to_string(i)).addComponent<engine::Image>();
            levels.levels.emplace_back(&item);
        }
        // The construction scope ends as the function returns. Callers still have to step the
        // runtime before they check the unlocks or highlights, and any stored value meant as input
        // must be written before that step.
        return levels;
    }

    // Reads the enabled flag of each mark image rather than the active state of its object, giving
    // one entry per level in list order for comparison with only().
    static std::vector<bool> highlights(const UILevelSelection& levels) {
        std::vector<bool> out;
        for (const auto& item : levels.levels) {
            out.push_back(item->img_Selected->enabled());
        }
        return out;
    }

    // Builds the expected pattern: only(1) is true at position 1 and false at the other eight,
    // while a negative index such as -1 gives nine false values, meaning no highlight. The index
    // must stay below 9, since the access is unchecked.
    static std::vector<bool> only(int index) {
        std::vector<bool> out(9, false);
        if (index >= 0) {
            out[static_cast<std::size_t>(index)] = true;
        }
        return out;
    }

    // gtest constructs a new fixture for each test, so this runtime is not shared between tests.
    // Tests that loop over cases create their own local one per pass and must step that one
    // instead.
    engine::Runtime runtime;
    ProfileStore& store = ProfileStore::instance();
};

TEST_F(SelectionTest, FreshProfileUnlocksAndSelectsTheFirstLevelOnly) {
    UILevelSelection& levels = makeLevels();
    runtime.step(kFrame);
    EXPECT_EQ(store.readInt("kex_m1"), 1);
    EXPECT_EQ(store.readInt("kex_m2"), 0);
    EXPECT_EQ(highlights(levels), only(0));
    EXPECT_TRUE(levels.btn_Next->interactable()) << "through level 0, the stored selection";
    // Item 3 is "m4", which a fresh profile leaves locked. The click previews it through the lock
    // and the details text, but highlight and stored selection stay with level 0.
    levels.levels[3]->btn_Level->click();
    EXPECT_FALSE(levels.btn_Next->interactable()) << "a locked level disables continue";
    EXPECT_TRUE(levels.lock_obj->activeSelf());
    EXPECT_EQ(levels.detailsTxt->text(), "details 3");
    // A missing key also reads as 0, so this shows that the click did not write 3, not that 0 was
    // written.
    EXPECT_EQ(prefixed("levelSlctd"), 0) << "the stored selection stays";
    EXPECT_EQ(highlights(levels), only(0));
}

TEST_F(SelectionTest, CompletingALevelUnlocksTheNextOnTheScreen) {
    // "m2" is the name of the item at index 1, so this unlocks the second level. It is written
    // before the screen starts, as if level one had been completed earlier.
    GameConfiguration::SetIntegerGameKeyValue("m2", 1);
    UILevelSelection& levels = makeLevels();
    runtime.step(kFrame);
    levels.levels[1]->btn_Level->click();
    EXPECT_TRUE(levels.btn_Next->interactable());
    EXPECT_EQ(prefixed("levelSlctd"), 1);
    EXPECT_EQ(highlights(levels), only(1));
    EXPECT_FALSE(levels.lock_obj->activeSelf());
}

TEST_F(SelectionTest, StoredSelectionsTheScreenCannotPlay) {
    struct Case {
        int stored;
        int highlighted;
        int errors;
        const char* why;
    };
    // The list has nine items, so valid indices run from 0 to 8 and 9 is the first one past the
    // end. Index 4 is valid but locked, which is why it is highlighted without an error.
    const Case cases[] = {
        {4, 4, 0, "a locked stored level is highlighted, continue stays off"},
        {9, -1, 1, "beyond the list: one error line, nothing highlighted"},
        {-3, -1, 1, "a negative index, written by the profile tool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Runtime local;
        // The previous row ended by clicking level 0 and so changed the stored selection. Clearing
        // again keeps the rows independent of their order.
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        GameConfiguration::SetIntegerGameKeyValue("levelSlctd", c.stored);
        // The capture must exist before the screen starts, because the error for a bad stored
        // index is logged during start-up.
        engine::LogCapture log;
        UILevelSelection& levels = makeLevels();
        local.step(kFrame);
        EXPECT_EQ(highlights(levels), only(c.highlighted));
        EXPECT_FALSE(levels.btn_Next->interactable());
        EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), static_cast<std::size_t>(c.errors));
        if (c.errors > 0) {
            EXPECT_EQ(log.countContaining("levelSlctd index " + std::to_string(c.stored)), 1);
        }
        // Shows that a bad or locked stored index is not a dead end: picking unlocked level 0
        // enables continue and replaces the stored value, for example 9, with 0.
        levels.levels[0]->btn_Level->click();
        EXPECT_TRUE(levels.btn_Next->interactable()) << "until an unlocked level is picked";
        EXPECT_EQ(prefixed("levelSlctd"), 0);
    }
}

TEST_F(SelectionTest, CharacterScreenBuysWithGameCashEqualIsEnough) {
    struct Case {
        int cash;
        int price;
        int after;
        bool owned;
        const char* why;
    };
    // The rows sit on both sides of the boundary: with a price of 300, cash of 300 leaves 0, 301
    // leaves 1, and 299 is refused and stays as it was.
    const Case cases[] = {
        {300, 300, 0, true, "equal cash buys and leaves 0"},
        {301, 300, 1, true, "one more leaves 1"},
        {299, 300, 299, false, "short: only the log line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Runtime local;
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        GameConfiguration::SetIntegerGameKeyValue("cash", c.cash);
        // A marker value in the other cash counter. If the purchase charged the wrong one, 77
        // would change and the last check of the row would fail.
        store.writeInt("TotalCash", 77);
        engine::LogCapture log;
        GameObject& go = GameObject::create("Characters");
        auto& screen = go.addComponent<CharacterSelection>();
        screen.characters.resize(2);
        screen.characters[1].price = c.price;
        screen.next_btn = &GameObject::create("Next").addComponent<engine::Button>();
        screen.purchase_btn = &GameObject::create("Buy").addComponent<engine::Button>();
        local.step(kFrame);
        // Moves from character 0 to the unowned character 1. The next button hides there and comes
        // back on the same character after a purchase, so its visibility follows ownership rather
        // than position.
        screen.Next();
        EXPECT_FALSE(screen.next_btn->gameObject().activeSelf());
        screen.BuyCharacter();
        EXPECT_EQ(prefixed("cash"), c.after);
        EXPECT_EQ(prefixed("character1"), c.owned ? 1 : 0);
        EXPECT_EQ(screen.next_btn->gameObject().activeSelf(), c.owned);
        EXPECT_EQ(log.count("no cash"), c.owned ? 0 : 1);
        EXPECT_EQ(store.readInt("TotalCash"), 77) << "the store cash is another counter";
    }
}

// The character list stays empty and no buttons are wired, so even index 0 is out of range. Buying
// and moving must still leave curr_selected at 0.
TEST_F(SelectionTest, CharacterScreenWithNoCharactersReportsAndDoesNothing) {
    engine::LogCapture log;
    GameObject& go = GameObject::create("Characters");
    auto& screen = go.addComponent<CharacterSelection>();
    runtime.step(kFrame);
    screen.BuyCharacter();
    screen.Next();
    screen.Prev();
    EXPECT_GE(log.countContaining("characters index 0"), 1);
    EXPECT_EQ(screen.curr_selected, 0);
}

/// A carousel with its panels, started on a fresh profile.
struct Carousel {
    // The number of prices is the caller's choice, while the accessories are fixed at three. That
    // lets a test pass two prices and reach a position that has none.
    explicit Carousel(std::vector<int> prices) {
        carousel.Prices = std::move(prices);
        for (int i = 0; i < 3; ++i) {
            carousel.PlayerAccessories.emplace_back(&GameObject::create("Accessory" + std::to_string(i)));
        }
        carousel.buyBtn = &GameObject::create("Buy");
        carousel.selectBtn = &GameObject::create("Select");
        carousel.BuyConfirmation = &GameObject::create("Confirm");
        // Both panels start closed, so finding one active later proves that a carousel call opened
        // it.
        carousel.BuyConfirmation->setActive(false);
        carousel.InsuffecientcoinsPanel = &GameObject::create("Poor");
        carousel.InsuffecientcoinsPanel->setActive(false);
    }
    // Default member initialisers run before the constructor body, so the component already exists
    // when the body fills in its prices and panels.
    PlayerSelection& carousel = GameObject::create("Carousel").addComponent<PlayerSelection>();
};

TEST_F(SelectionTest, CarouselCyclesOverThreeBothWays) {
    Carousel c({0, 10, 20});
    // The index is static and survives from one carousel to the next. Setting it to 2 first makes
    // the reset to 0 visible.
    PlayerSelection::currentIndex = 2;
    runtime.step(kFrame);
    EXPECT_EQ(PlayerSelection::currentIndex, 0) << "reset when a carousel starts";
    EXPECT_EQ(store.readInt("UnlockPlayer0"), 1);
    c.carousel.Previous();
    EXPECT_EQ(PlayerSelection::currentIndex, 2);
    c.carousel.Next();
    EXPECT_EQ(PlayerSelection::currentIndex, 0);
}

TEST_F(SelectionTest, CarouselChargesOnceAndChecksAgainAtYes) {
    store.writeInt("TotalCash", 500);
    Carousel c({0, 300, 250});
    runtime.step(kFrame);
    c.carousel.Next();
    c.carousel.Buy();
    ASSERT_TRUE(c.carousel.BuyConfirmation->activeSelf());
    c.carousel.BuyYes();
    // The first Yes takes 300 from 500 and leaves 200. The second must notice that player 1 is
    // already owned, or the balance would be charged again.
    c.carousel.BuyYes();
    EXPECT_EQ(store.readInt("TotalCash"), 200) << "a second Yes pays nothing for an owned player";
    EXPECT_EQ(store.readInt("UnlockPlayer1"), 1);
    c.carousel.Next();
    c.carousel.Buy();
    EXPECT_TRUE(c.carousel.InsuffecientcoinsPanel->activeSelf()) << "200 is short of 250";
    c.carousel.DontBuyInApp();
    // Calls Yes directly at player 2, although Buy has just refused. BuyYes therefore has to
    // compare 200 with 250 itself instead of relying on the earlier check.
    c.carousel.BuyYes();
    EXPECT_EQ(store.readInt("TotalCash"), 200)
        << "a Yes without the cash buys nothing and never goes below 0";
    EXPECT_EQ(store.readInt("UnlockPlayer2"), 0);
    EXPECT_TRUE(c.carousel.InsuffecientcoinsPanel->activeSelf());
    c.carousel.Previous();
    c.carousel.BuyYes();
    EXPECT_EQ(store.readInt("TotalCash"), 200) << "after the carousel moved to an owned player: free";
    EXPECT_TRUE(c.carousel.selectBtn->activeSelf());
}

// With two prices and three accessories, two Next calls reach index 2, which has no price. Neither
// Buy nor Yes may read past the list or charge anything.
TEST_F(SelectionTest, CarouselShorterThanThreeReports) {
    engine::LogCapture log;
    store.writeInt("TotalCash", 500);
    Carousel c({0, 300});
    runtime.step(kFrame);
    c.carousel.Next();
    c.carousel.Next();
    c.carousel.Buy();
    c.carousel.BuyYes();
    EXPECT_EQ(store.readInt("TotalCash"), 500);
    EXPECT_FALSE(c.carousel.BuyConfirmation->activeSelf());
    EXPECT_GE(log.texts(engine::LogLevel::Error).size(), 1u);
}

TEST_F(SelectionTest, LoadingBarStartsOneLoadAndOnePlacementHoweverOftenPressed) {
    AdsManager& ads = GameObject::create("AdsManager").addComponent<AdsManager>();
    runtime.scenes().addToBuild("Menu", [](engine::Scene&) {});
    runtime.scenes().addToBuild("Gameplay", [](engine::Scene&) { GameObject::create("Arrived"); });
    runtime.scenes().loadSceneImmediate(0);
    GameObject& go = GameObject::create("Loading");
    auto& bar = go.addComponent<LoadingBar>();
    bar.loadingSlider = &go.addComponent<engine::Image>();
    bar.loadingSlider->setFillAmount(0.0f);
    // Two presses before the first frame and one after it cover both moments at which a repeated
    // press could start a second load or a second ad request.
    bar.ContinueBtnPressed();
    bar.ContinueBtnPressed();
    runtime.step(kFrame);
    bar.ContinueBtnPressed();
    EXPECT_EQ(ads.requestCount("OnLoading"), 1);
    // The bar goes with the menu scene: read it through a reference that knows.
    const engine::Ref<engine::Image> fill = bar.loadingSlider;
    float lastFill = 0.0f;
    bool rose = false;
    // The limit of 120 frames, two seconds of simulated time, makes a load that never finishes
    // fail the scene check below instead of hanging the test.
    for (int i = 0; i < 120 && runtime.scenes().activeScene().name() != "Gameplay"; ++i) {
        runtime.step(kFrame);
        if (fill) {
            // Compare before lastFill is updated, otherwise the fill would be compared with
            // itself. The flag latches, so one rise during the load is enough.
            rose = rose || fill->fillAmount() > lastFill;
            lastFill = fill->fillAmount();
        }
    }
    EXPECT_EQ(runtime.scenes().activeScene().name(), "Gameplay");
    EXPECT_TRUE(rose) << "the bar fills with the load";
    EXPECT_EQ(ads.requestCount("OnLoading"), 1);
}

TEST_F(SelectionTest, ModeButtonsStoreTheModeAndOpenTheirScreen) {
    // Mode 0 comes first on a cleared profile, where the key would read 0 anyway. Modes 1 and 2
    // are the passes that prove the value is written.
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        engine::Runtime local;
        GameObject& screen = GameObject::create("Modes");
        auto& modes = screen.addComponent<ModeSelection>();
        modes.lvlScreen = &GameObject::create("Levels");
        modes.lvlScreen->setActive(false);
        GameObject& loading = GameObject::create("Loading");
        loading.setActive(false);
        modes.loadingScreen = &loading.addComponent<LoadingBar>();
        modes.OnClickSelectMode(mode);
        EXPECT_EQ(prefixed("modeSlctd"), mode);
        // Mode 0 leads to the level screen, while modes 1 and 2 skip it and start loading at once.
        // Both targets were made inactive beforehand, so the click must have opened them.
        EXPECT_EQ(modes.lvlScreen->activeSelf(), mode == 0);
        EXPECT_EQ(loading.activeSelf(), mode != 0);
        EXPECT_EQ(modes.loadingScreen->loading(), mode != 0);
        EXPECT_FALSE(screen.activeSelf());
    }
}

TEST_F(SelectionTest, GameplayShowsTheSelectedCharacterOrCharacterZero) {
    struct Case {
        int stored;
        int shown;
        int errors;
        const char* why;
    };
    // Four characters are created below, so valid indices are 0 to 3 and 4 is the first one past
    // the end.
    const Case cases[] = {
        {2, 2, 0, "the stored character"},
        {4, 0, 1, "beyond the list: character 0, one error line"},
        {-1, 0, 1, "negative: character 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Runtime local;
        GameConfiguration::SetIntegerGameKeyValue("charSelected", c.stored);
        engine::LogCapture log;
        std::vector<GameObject*> models;
        GameObject& go = GameObject::create("Characters");
        // Keeps the manager inactive while its list is filled. Activating it afterwards is what
        // applies the stored choice, so no frame step is needed.
        go.setActive(false);
        auto& manager = go.addComponent<CharacterGameManager>();
        for (int i = 0; i < 4; ++i) {
            models.push_back(&GameObject::create("Character" + std::to_string(i)));
            manager.characters.emplace_back(models.back());
        }
        go.setActive(true);
        for (int i = 0; i < 4; ++i) {
            // Checks each model, so exactly one may stay active, including in the rows that fall
            // back to character 0.
            EXPECT_EQ(models[static_cast<std::size_t>(i)]->activeSelf(), i == c.shown) << i;
        }
        EXPECT_EQ(log.countContaining("charSelected index"), c.errors);
    }
}

} // namespace
} // namespace kex
