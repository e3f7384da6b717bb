/*
 * Builds the gun store panel, the purchase pop-up and the bag button that opens the panel, then
 * the set of looks on the player. SelectioStoreManager is the centre: it receives the display
 * texts and buttons, its items point back to it, and it and the pop-up hold each other. Buying
 * goes from the Buy button through PurchaseItemConfirmation to the pop-up's Yes, while Equip calls
 * the store directly. Without a canvas nothing is built, not even the looks.
 */
#include "frontend/character_game_manager.hpp"
#include "frontend/purchasing_pop_up.hpp"
#include "frontend/selectio_store_manager.hpp"
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <string>

namespace kex::scenes {

namespace {

// One row of the gun table, copied field by field into a StoreItem; weapon ends up as equiped_id.
struct ItemData {
    const char* name;
    int price;
    float damage;
    float speed;
    int weapon;
};

/// Weapon indices follow the gameplay controller's weapon models.
constexpr std::array<ItemData, 3> kGuns{{
    {"Pistol", 150, 0.3f, 0.6f, 0},
    {"SMG", 450, 0.5f, 0.9f, 1},
    {"Sniper", 900, 0.9f, 0.2f, 2},
}};

} // namespace

/// The inventory panel's item store: buy with store cash through the pop-up, equip in the player's
/// hands; and the switch that shows only the selected character's look on the player.
void addInventoryStore(GameplayBuild& game) {
    if (game.canvas == nullptr) {
        return;
    }
    engine::GameObject& inventory = layout::panel(*game.canvas, "InventoryPanel", {0, 0}, {900, 560},
                                                  engine::Color{0.08f, 0.1f, 0.16f, 0.95f}, false);
    engine::GameObject& storeGo = child(inventory, "ItemStore");
    auto& store = storeGo.addComponent<SelectioStoreManager>();
    layout::text(inventory, "Title", "Inventory", {0, 240}, {400, 50}, 34);
    store.totalEarningShow = &layout::text(inventory, "StoreCash", "", {340, 240}, {200, 40});
    store.itemName = &layout::text(inventory, "ItemName", "", {180, 120}, {300, 44}, 28);
    store.itemPrice = &layout::text(inventory, "ItemPrice", "", {180, 60}, {300, 40});
    store.itemLockImage =
        &layout::panel(inventory, "ItemLock", {180, 0}, {120, 36}, engine::Color{0.6f, 0.2f, 0.2f, 1});
    layout::text(*store.itemLockImage, "Text", "Locked", {0, 0}, {120, 36}, 20);
    // Buy and Equip share one rectangle, so only one of them can be usable at a time. Buy gets its
    // handler further down, after the pop-up has been given to the store.
    store.btn_Purchased = &layout::labelledButton(inventory, "BuyButton", "Buy", {180, -120}, {220, 60});
    // The lambda captures the component itself through the reference, not a local copy, so it
    // stays valid after this function returns for as long as the store component exists.
    store.btn_itemSelected = &layout::labelledButton(
        inventory, "EquipButton", "Equip", {180, -120}, {220, 60}, store, [&store] { store.equipeItem(); },
        "SelectioStoreManager.equipeItem");
    engine::GameObject& tab =
        layout::panel(inventory, "GunsTab", {-300, 200}, {200, 50}, engine::Color{0.2f, 0.3f, 0.5f, 1});
    layout::panel(tab, "Marker", {0, -28}, {200, 6}, engine::Color{1.0f, 0.8f, 0.2f, 1});
    StoreMainItems guns{"Guns", &tab, {}};
    for (std::size_t i = 0; i < kGuns.size(); ++i) {
        const ItemData& d = kGuns[i];
        // Rows start at y 100 and step down by 90, giving 100, 10 and -80; with a height of 70
        // that leaves 20 between them.
        engine::Button& b =
            layout::labelledButton(inventory, std::string(d.name) + "Item", d.name,
                                   {-300.0f, 100.0f - 90.0f * static_cast<float>(i)}, {220, 70});
        layout::panel(b.gameObject(), "New", {100, 30}, {16, 16}, engine::Color{1, 0.3f, 0.3f, 1});
        auto& item = b.gameObject().addComponent<StoreItem>();
        item.itemName = d.name;
        item.itemPrice = d.price;
        item.itemDamage = d.damage;
        item.itemAttackSpped = d.speed;
        item.equiped_id = d.weapon;
        // Each item needs this link back to the store, just as the store needs the item in its
        // list.
        item.myManager = &store;
        guns.subItems.emplace_back(&item);
    }
    // The group is copied into the store, so it must be complete by now: an item added to the
    // local guns afterwards would not reach the store.
    store.items.push_back(guns);

    engine::GameObject& popGo = layout::panel(*game.canvas, "PurchasePopUp", {0, 0}, {560, 280},
                                              engine::Color{0.12f, 0.14f, 0.2f, 1}, false);
    auto& pop = popGo.addComponent<PurchasingPopUp>();
    pop.title = &layout::text(popGo, "Title", "", {0, 100}, {500, 44}, 30);
    pop.msg = &layout::text(popGo, "Message", "", {0, 30}, {520, 44}, 22);
    pop.yesBtn = &layout::labelledButton(
                      popGo, "YesButton", "Yes", {-120, -80}, {200, 60}, pop, [&pop] { pop.YesBtnClicked(); },
                      "PurchasingPopUp.YesBtnClicked")
                      .gameObject();
    pop.noBtn = &layout::labelledButton(
                     popGo, "NoButton", "No", {120, -80}, {200, 60}, pop, [&pop] { pop.NoBtnClicked(); },
                     "PurchasingPopUp.NoBtnClicked")
                     .gameObject();
    // Back lies across both other buttons (x -100 to 100, against -220 to -20 and 20 to 220), so
    // it is meant to replace Yes and No, not to stand beside them.
    pop.backBtn = &layout::labelledButton(
                       popGo, "BackButton", "Back", {0, -80}, {200, 60}, pop,
                       [&pop] { pop.BackBtnClicked(); }, "PurchasingPopUp.BackBtnClicked")
                       .gameObject();
    // Linked in both directions: the pop-up needs the store to act on an answer, and the store
    // needs the pop-up to ask the question.
    pop.myManager = &store;
    store.purchaseDialogue = &pop;
    // The buy button asks first; the pop-up's Yes buys.
    store.btn_Purchased->onClick().addPersistentListener(
        store, [&store] { store.PurchaseItemConfirmation(); },
        "SelectioStoreManager.PurchaseItemConfirmation");
    layout::showOnClick(layout::labelledButton(inventory, "CloseButton", "Close", {-340, -240}, {160, 50}),
                        inventory, false);
    // Under the minimap in the top-right corner.
    engine::Button& bag = layout::labelledButton(*game.canvas, "InventoryButton", "Bag", {0, 0}, {120, 60});
    // Replaces the position given at creation, hanging the button from the corner so that it stays
    // there on any screen size.
    hud::anchor(bag.gameObject(), hud::kTopRight, {-20.0f, -236.0f}, {120.0f, 60.0f});
    layout::showOnClick(bag, inventory, true);

    // The looks are optional: without a manager or a player the store still works and this part is
    // skipped.
    if (game.manager != nullptr && game.manager->Player) {
        engine::GameObject& looks = child(*game.manager->Player, "Looks");
        auto& switcher = looks.addComponent<CharacterGameManager>();
        for (int i = 0; i < 4; ++i) {
            // Creates Look0 to Look3 as children of one object, registered in that order, so the
            // index in characters matches the number in the name.
            switcher.characters.emplace_back(&child(looks, "Look" + std::to_string(i)));
        }
    }
}

} // namespace kex::scenes
