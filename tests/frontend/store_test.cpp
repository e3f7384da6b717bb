/*
 * Runs the purchase paths of the front end and checks what they charge, what they record as owned
 * and what they warn about. One helper per path builds its screen, performs the purchase and
 * returns an Outcome, so a single table can compare paths that share no interface. The remaining
 * tests cover repeat purchases, pop-up modes, player toggles and the weapon list in more detail.
 * State passes between the steps through the profile store, which is cleared before each test and
 * each table row, while every test body creates its own runtime.
 */
#include "frontend/character_selection.hpp"
#include "frontend/item_list_controller.hpp"
#include "frontend/player_selection.hpp"
#include "frontend/purchasing_pop_up.hpp"
#include "frontend/selectio_store_manager.hpp"
#include "frontend/shopping.hpp"
#include "game/base/profile_store.hpp"
#include "game/game_configuration.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/toggle_group.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kex {
namespace {

using engine::GameObject;
// One simulated frame at 60 per second. One step lets a screen run its start-up logic, such as
// connecting button handlers, before a test clicks anything.
constexpr float kFrame = 1.0f / 60.0f;

// Names the balance a path spends from: Game is "cash", accessed through GameConfiguration, and
// Store is "TotalCash", read directly from the profile store.
enum class Counter : std::uint8_t { Game, Store };

/// What a purchase path left behind: bought or not, and whether its warning (pop-up or panel) shows.
struct Outcome {
    // Taken from the stored profile rather than from the screen, so it shows that the purchase was
    // recorded.
    bool bought{false};
    bool warned{false};
};

/// Each purchase path, run once on a fresh runtime with the cash already stored.
Outcome buyCharacter(engine::Runtime& runtime, int price) {
    auto& screen = GameObject::create("Characters").addComponent<CharacterSelection>();
    screen.characters.resize(2);
    screen.characters[1].price = price;
    runtime.step(kFrame);
    screen.Next();
    screen.BuyCharacter();
    // Character 0 is the starting position, so Next selects the priced character 1. The warning is
    // fixed at false because this helper wires no panel or pop-up that could show one.
    return {GameConfiguration::GetIntegerGameKeyValue("character1") == 1, false};
}

Outcome buyCarousel(engine::Runtime& runtime, int price) {
    auto& carousel = GameObject::create("Carousel").addComponent<PlayerSelection>();
    // Only the middle position carries the price under test. A single Next from index 0 lands on
    // it.
    carousel.Prices = {0, price, 0};
    for (int i = 0; i < 3; ++i) {
        carousel.PlayerAccessories.emplace_back(&GameObject::create("A"));
    }
    carousel.BuyConfirmation = &GameObject::create("Confirm");
    carousel.BuyConfirmation->setActive(false);
    carousel.InsuffecientcoinsPanel = &GameObject::create("Poor");
    carousel.InsuffecientcoinsPanel->setActive(false);
    runtime.step(kFrame);
    carousel.Next();
    carousel.Buy();
    // Presses Yes only if Buy opened the confirmation, as a player would have to. When cash is
    // short, the confirmation stays closed and the other panel reports it.
    if (carousel.BuyConfirmation->activeSelf()) {
        carousel.BuyYes();
    }
    return {ProfileStore::instance().readInt("UnlockPlayer1") == 1,
            carousel.InsuffecientcoinsPanel->activeSelf()};
}

Outcome buyPlayer(engine::Runtime& runtime, int price) {
    auto& shop = GameObject::create("Shop").addComponent<Shopping>();
    shop.Players.resize(1);
    shop.Players[0].Name = "Ace";
    shop.Players[0].CashValue = price;
    shop.Players[0].CashBtn = &GameObject::create("Cash").addComponent<engine::Button>();
    // The button is wired before this step and clicked after it, because the shop connects its
    // click handler while it runs. A click before the step would buy nothing.
    runtime.step(kFrame);
    shop.Players[0].CashBtn->click();
    // Buying a player also selects it, so the expected status is "Selected" rather than
    // "Purchased".
    return {ProfileStore::instance().readString("Ace_Status") == "Selected", false};
}

/// The item store with one item and its pop-up.
struct ItemStore {
    // The scope holds back awakening until the whole constructor has run. That matters because
    // pop-up and manager point at each other, and neither should awake while the other link is
    // still unset.
    ItemStore() {
        engine::ConstructionScope scope;
        GameObject& popGo = GameObject::create("PopUp");
        popGo.setActive(false);
        pop = &popGo.addComponent<PurchasingPopUp>();
        pop->msg = &GameObject::create("Msg").addComponent<engine::Text>();
        pop->title = &GameObject::create("Title").addComponent<engine::Text>();
        pop->yesBtn = &GameObject::create("Yes");
        pop->backBtn = &GameObject::create("Back");
        GameObject& root = GameObject::create("StorePanel");
        GameObject& storeGo = GameObject::create("Store");
        // The store sits under StorePanel so that a test can see the panel close after equipping.
        // Without this parent there would be no panel to look for.
        storeGo.transform().setParent(&root.transform(), false);
        manager = &storeGo.addComponent<SelectioStoreManager>();
        manager->purchaseDialogue = pop;
        manager->itemPrice = &GameObject::create("Price").addComponent<engine::Text>();
        pop->myManager = manager;
        GameObject& itemGo = GameObject::create("Sword");
        itemGo.addComponent<engine::Button>();
        item = &itemGo.addComponent<StoreItem>();
        item->itemName = "Sword";
        item->equiped_id = 3;
        manager->items.push_back(StoreMainItems{"Melee", &GameObject::create("Tab"), {item}});
    }
    // Plain pointers to components created through the engine; this struct does not delete them.
    // Use them only while the runtime of the test is alive.
    PurchasingPopUp* pop{nullptr};
    SelectioStoreManager* manager{nullptr};
    StoreItem* item{nullptr};
};

Outcome buyItem(engine::Runtime& runtime, int price) {
    ItemStore s;
    // The constructor leaves the price unset, so each test sets it before the first step.
    s.item->itemPrice = price;
    runtime.step(kFrame);
    s.manager->PurchaseItemConfirmation();
    // Yes is called even when cash is short. The purchase must then be refused with the warning
    // still showing, as in the row with 249 against 250.
    s.pop->YesBtnClicked();
    // Checks visibility together with the title, since the same pop-up object serves both
    // confirmation and warning and either sign alone would be ambiguous.
    return {ProfileStore::instance().readInt("Sword") == 1,
            s.pop->gameObject().activeSelf() && s.pop->title->text() == "Warning"};
}

// The runtime parameter is unnamed because this path needs no frame step. It stays in the
// signature so the helper fits the same table as the others.
Outcome buyListItem(engine::Runtime&, int price) {
    GameObject& popGo = GameObject::create("PopUp");
    popGo.setActive(false);
    auto& pop = popGo.addComponent<PurchasingPopUp>();
    pop.title = &GameObject::create("Title").addComponent<engine::Text>();
    auto& list = GameObject::create("List").addComponent<Pim::ItemListController>();
    // This flag decides the ownership key, here "unlockedWeapon" followed by the index 3, although
    // the price comes from the meleeWeaponType list.
    list.isWeapon = true;
    list.purchaseConfirmation = &pop;
    list.meleeWeaponType.resize(4);
    list.meleeWeaponType[3].meleeWeapon_price = price;
    list.chooseItem(3);
    // Pays immediately when the cash is sufficient, with no Yes step in between. The pop-up only
    // matters here as the warning.
    list.unLockItem();
    return {ProfileStore::instance().readInt("unlockedWeapon3") == 1,
            popGo.activeSelf() && pop.title->text() == "Warning"};
}

// Shares the profile access only. There is no runtime member, because the table test needs a new
// runtime for each row.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done); }
    ProfileStore& store = ProfileStore::instance();
};

TEST_F(StoreTest, EveryPurchasePathPaysFromItsOwnCounterAndNeverGoesBelowZero) {
    using Path = std::function<Outcome(engine::Runtime&, int)>;
    struct Case {
        const char* path;
        Path buy;
        Counter counter;
        int before;
        int price;
        bool bought;
        int after;
        bool warned;
    };
    // The equal rows record a real difference between paths. Character, carousel and item store
    // accept cash equal to the price, while player store and weapon list need more: 550 against
    // 550 is refused, and 551 leaves 1.
    const Case cases[] = {
        {"character, equal", buyCharacter, Counter::Game, 300, 300, true, 0, false},
        {"character, one more", buyCharacter, Counter::Game, 301, 300, true, 1, false},
        {"character, short", buyCharacter, Counter::Game, 299, 300, false, 299, false},
        {"carousel, equal", buyCarousel, Counter::Store, 400, 400, true, 0, false},
        {"carousel, one more", buyCarousel, Counter::Store, 401, 400, true, 1, false},
        {"carousel, short: the panel", buyCarousel, Counter::Store, 399, 400, false, 399, true},
        {"player store, equal is not enough", buyPlayer, Counter::Store, 550, 550, false, 550, false},
        {"player store, one more", buyPlayer, Counter::Store, 551, 550, true, 1, false},
        {"item store, equal", buyItem, Counter::Store, 250, 250, true, 0, false},
        {"item store, one more", buyItem, Counter::Store, 251, 250, true, 1, false},
        {"item store, short: the warning", buyItem, Counter::Store, 249, 250, false, 249, true},
        {"weapon list, equal: the warning", buyListItem, Counter::Store, 700, 700, false, 700, true},
        {"weapon list, one more", buyListItem, Counter::Store, 701, 700, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Runtime runtime;
        // Several rows reuse the same path and ownership key. Without clearing, "character, short"
        // would find character 1 already bought by the row before it.
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        // Differs from every balance and price in the table, so a charge to the wrong counter
        // cannot go unnoticed.
        const int other = 1234;
        GameConfiguration::SetIntegerGameKeyValue("cash", c.counter == Counter::Game ? c.before : other);
        store.writeInt("TotalCash", c.counter == Counter::Store ? c.before : other);
        const Outcome out = c.buy(runtime, c.price);
        EXPECT_EQ(out.bought, c.bought);
        EXPECT_EQ(out.warned, c.warned);
        const int game = GameConfiguration::GetIntegerGameKeyValue("cash");
        const int storeCash = store.readInt("TotalCash");
        // Picks the counter the path should spend from, and the next check takes the opposite one.
        // Together they catch both a wrong amount and a wrong counter.
        EXPECT_EQ(c.counter == Counter::Game ? game : storeCash, c.after);
        EXPECT_EQ(c.counter == Counter::Game ? storeCash : game, other) << "the other counter is untouched";
    }
}

TEST_F(StoreTest, ItemStoreChargesOnceForAnOwnedItemAndEquipsIt) {
    engine::Runtime runtime;
    store.writeInt("TotalCash", 600);
    ItemStore s;
    s.item->itemPrice = 250;
    runtime.step(kFrame);
    // Buys directly without the pop-up: 600 minus 250 leaves 350. The confirmation and Yes that
    // follow then act on an item that is already owned.
    s.manager->PurchaseItem();
    s.manager->PurchaseItemConfirmation();
    s.pop->YesBtnClicked();
    EXPECT_EQ(store.readInt("TotalCash"), 350) << "a Yes for an owned item costs nothing";
    EXPECT_EQ(s.manager->itemPrice->text(), "Owned");
    engine::LogCapture log;
    s.manager->equipeItem();
    EXPECT_EQ(s.manager->equiped_id, 3);
    EXPECT_EQ(log.count("Item Equiped with Id : 3"), 1) << "no controller here: setWeapon is skipped";
    // The lookup by name no longer finds the panel once equipping has closed it, so a null result
    // stands for a closed store.
    EXPECT_FALSE(GameObject::find("StorePanel") != nullptr) << "the store closes";
}

TEST_F(StoreTest, PopUpModes) {
    engine::Runtime runtime;
    ItemStore s;
    runtime.step(kFrame);
    // True asks for confirmation and offers Yes, while false warns about missing cash and offers
    // only Back. Calling both on one pop-up shows that each mode resets what the other one
    // changed.
    s.pop->show(true);
    EXPECT_EQ(s.pop->title->text(), "Confirmation");
    EXPECT_EQ(s.pop->msg->text(), "Are you sure you want to Purchase?");
    EXPECT_TRUE(s.pop->yesBtn->activeSelf());
    EXPECT_FALSE(s.pop->backBtn->activeSelf());
    s.pop->show(false);
    EXPECT_EQ(s.pop->title->text(), "Warning");
    EXPECT_EQ(s.pop->msg->text(), PurchasingPopUp::kNotEnoughCash);
    EXPECT_FALSE(s.pop->yesBtn->activeSelf());
    EXPECT_TRUE(s.pop->backBtn->activeSelf());
    s.pop->BackBtnClicked();
    EXPECT_FALSE(s.pop->gameObject().activeSelf());
}

/// A player store whose entries each have a cash button and a toggle in one group.
struct PlayerStore {
    explicit PlayerStore(std::initializer_list<const char*> names) {
        engine::ConstructionScope scope;
        GameObject& go = GameObject::create("Shop");
        shop = &go.addComponent<Shopping>();
        shop->PlayerToggleGroup = &GameObject::create("Group").addComponent<engine::ToggleGroup>();
        for (const char* name : names) {
            // The entry is filled completely before it is copied into the list, with price 100 and
            // its own button and toggle. Entries with the same name still get separate widgets.
            Shopping::PlayerItem item;
            item.Name = name;
            item.CashValue = 100;
            item.CashBtn = &GameObject::create(std::string(name) + "Cash").addComponent<engine::Button>();
            item.Selected = &GameObject::create(std::string(name) + "Toggle").addComponent<engine::Toggle>();
            shop->Players.push_back(item);
        }
    }
    Shopping* shop{nullptr};
};

TEST_F(StoreTest, PlayerStoreFirstVisitAndSharedNames) {
    engine::Runtime runtime;
    // The first and third entries share a name and therefore the single status key "Ace_Status".
    // Buying the third must update both entries but charge only once, 1000 minus 100.
    PlayerStore s({"Ace", "Blaze", "Ace"});
    runtime.step(kFrame);
    EXPECT_EQ(store.readString("Ace_Status"), "Unpurchased");
    EXPECT_EQ(store.readString("Blaze_Status"), "Unpurchased");
    EXPECT_FALSE(s.shop->Players[0].Selected->interactable());
    // Written after the first step on purpose: the click reads the balance as it is at that
    // moment, not as it was when the store opened.
    store.writeInt("TotalCash", 1000);
    s.shop->Players[2].CashBtn->click();
    EXPECT_EQ(store.readString("Ace_Status"), "Selected") << "two entries of one name share a key";
    EXPECT_TRUE(s.shop->Players[0].isPurchased);
    EXPECT_TRUE(s.shop->Players[2].isPurchased);
    EXPECT_EQ(store.readInt("TotalCash"), 900);
}

TEST_F(StoreTest, SwitchingTheToggleSelectsTheNewPlayerLast) {
    engine::Runtime runtime;
    // Both statuses are stored before the store starts, which then has to restore the toggle and
    // write "SelectedPlayer" from them.
    store.writeString("Ace_Status", "Selected");
    store.writeString("Blaze_Status", "Purchased");
    PlayerStore s({"Ace", "Blaze"});
    runtime.step(kFrame);
    ASSERT_TRUE(s.shop->Players[0].Selected->isOn());
    EXPECT_EQ(store.readString("SelectedPlayer"), "Ace");
    EXPECT_EQ(store.readString("Blaze_Status"), "Purchased")
        << "a bought player after the selected one stays bought";
    // Turning Blaze on makes the group turn Ace off, so one call changes two players. The result
    // has to end with Blaze selected, or "SelectedPlayer" would name the player just switched off.
    s.shop->Players[1].Selected->setIsOn(true);
    EXPECT_EQ(store.readString("Blaze_Status"), "Selected");
    EXPECT_EQ(store.readString("Ace_Status"), "Purchased");
    EXPECT_EQ(store.readString("SelectedPlayer"), "Blaze");
}

TEST_F(StoreTest, PlayerStoreBindsThePriceItSawAndLeavesUnknownStatusesAlone) {
    engine::Runtime runtime;
    store.writeString("Blaze_Status", "Gifted");
    store.writeInt("TotalCash", 150);
    PlayerStore s({"Ace", "Blaze"});
    runtime.step(kFrame);
    // Lowering the price after the handler was bound has no effect on this click: 150 minus the
    // bound 100 leaves 50, whereas a price read at click time would leave 140.
    s.shop->Players[0].CashValue = 10;
    s.shop->Players[0].CashBtn->click();
    EXPECT_EQ(store.readInt("TotalCash"), 50) << "the price bound at the last redraw, 100";
    EXPECT_EQ(store.readString("Blaze_Status"), "Unpurchased") << "selecting Ace rewrites the others";
}

TEST_F(StoreTest, WeaponListShowsEquipedAndReopensTheConfirmationForAnOwnedItem) {
    engine::Runtime runtime;
    store.writeInt("unlockedMelee1", 1);
    store.writeInt("TotalCash", 5000);
    GameObject& popGo = GameObject::create("PopUp");
    popGo.setActive(false);
    // Title and message are left unset here, so the test tells the mode of the pop-up from
    // isPurchase instead of from its text.
    auto& pop = popGo.addComponent<PurchasingPopUp>();
    auto& list = GameObject::create("List").addComponent<Pim::ItemListController>();
    // Both flags are set to pin down their precedence: melee wins, so ownership is looked up under
    // "unlockedMelee1", which was stored above.
    list.isMelee = true;
    list.isWeapon = true;
    list.purchaseConfirmation = &pop;
    list.selectedWeaponPrice = &GameObject::create("Price").addComponent<engine::Text>();
    list.start = &GameObject::create("Start");
    list.meleeWeaponType.resize(2);
    list.meleeWeaponType[1].meleeWeapon_price = 100;
    list.chooseItem(1);
    EXPECT_EQ(list.itemPublicKey, "unlockedMelee") << "the first set flag decides";
    EXPECT_EQ(list.selectedWeaponPrice->text(), "Equiped");
    EXPECT_TRUE(list.start->activeSelf());
    engine::LogCapture log;
    // The item is already owned, so this logs the fact and opens the pop-up in purchase mode, but
    // must leave the 5000 untouched.
    list.unLockItem();
    EXPECT_EQ(log.count("is Equiped"), 1);
    EXPECT_TRUE(popGo.activeSelf());
    EXPECT_TRUE(pop.isPurchase);
    EXPECT_EQ(store.readInt("TotalCash"), 5000);
    // Index 7 lies beyond the two melee entries. In the next call even 0 is out of range, because
    // gameWeaponType was left empty. Each logs one line and keeps the earlier choice of 1.
    list.chooseItem(7);
    list.chooseWeaponItem(0);
    EXPECT_EQ(log.countContaining("meleeWeaponType index 7"), 1);
    EXPECT_EQ(log.countContaining("gameWeaponType index 0"), 1);
    EXPECT_EQ(list.itemPublicIndex, 1) << "an out-of-range choice changes nothing";
}

} // namespace
} // namespace kex
