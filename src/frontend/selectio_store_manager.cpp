/*
 * Runs the item store: opening a category, inspecting an item, buying and equipping it. Selection
 * goes through InitItem, which sets currentItem and fills the detail panel; buying and equipping
 * then act on currentItem. A StoreItem button reports itself to the manager. Ownership is a value
 * of 1 in the profile store under the item's name, so items sharing a name share ownership. The
 * purchase button calls PurchaseItem directly, while PurchaseItemConfirmation goes through the
 * pop-up, whose Yes ends in the same method.
 */
#include "frontend/selectio_store_manager.hpp"

#include "frontend/purchasing_pop_up.hpp"
#include "frontend/ui_helpers.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace kex {

namespace {

bool owned(const std::string& key) {
    return ProfileStore::instance().readInt(key) == 1;
}

// Null and childless objects are skipped, as child(0) needs at least one child.
void firstChild(engine::GameObject* go, bool visible) {
    if (go != nullptr && go->childCount() > 0) {
        go->child(0)->setActive(visible);
    }
}

} // namespace

void StoreItem::fields(engine::FieldVisitor& visitor) {
    visitor.field("itemName", itemName);
    visitor.field("itemDamage", itemDamage);
    visitor.field("itemAttackSpped", itemAttackSpped);
    visitor.field("itemPrice", itemPrice);
    visitor.field("equiped_id", equiped_id);
}

void StoreItem::awake() {
    // A manager set beforehand is kept; the search only fills a gap.
    if (!myManager) {
        myManager = engine::findObjectOfType<SelectioStoreManager>(true);
    }
    btn_StoreItem = gameObject().getComponent<engine::Button>();
    if (btn_StoreItem) {
        btn_StoreItem->onClick().addListener([this] { OnItem(); });
    }
}

void StoreItem::OnItem() {
    if (SelectioStoreManager* manager = myManager.get()) {
        manager->InitItem(*this);
    }
}

void SelectioStoreManager::fields(engine::FieldVisitor& visitor) {
    visitor.field("equiped_id", equiped_id);
}

void SelectioStoreManager::awake() {
    if (btn_Purchased) {
        btn_Purchased->onClick().addListener([this] { PurchaseItem(); });
    }
}

void SelectioStoreManager::start() {
    InitStoreManager(0);
}

void SelectioStoreManager::update() {
    // Polled each frame, so cash changed elsewhere shows up without a notification.
    ui::setText(totalEarningShow.get(), std::to_string(ui::storeCash()));
}

void SelectioStoreManager::InitStoreManager(int index) {
    if (!ui::checkIndex("items", index, items.size())) {
        return;
    }
    // Every category is reset first, the chosen one included, so the steps below only need to
    // touch one category.
    for (StoreMainItems& category : items) {
        ui::show(category.item.get(), true);
        for (const engine::Ref<StoreItem>& item : category.subItems) {
            ui::show(item.get(), false);
        }
        firstChild(category.item.get(), false);
    }
    StoreMainItems& chosen = items[static_cast<std::size_t>(index)];
    firstChild(chosen.item.get(), true);
    for (const engine::Ref<StoreItem>& item : chosen.subItems) {
        if (!item) {
            continue;
        }
        firstChild(&item->gameObject(), false);
        item->gameObject().setActive(true);
        // Each item becomes the current one in turn, so the last non-empty entry is what the panel
        // shows once the category opens.
        InitItem(*item);
    }
}

void SelectioStoreManager::InitItem(StoreItem& item) {
    // Must come first: SetPurchasedButtonStatus reads the price from currentItem.
    currentItem = &item;
    ui::setText(itemName.get(), item.itemName);
    ui::setText(itemPrice.get(), std::to_string(item.itemPrice));
    if (itemDamage) {
        itemDamage->setValue(item.itemDamage);
    }
    if (itemAttackSpped) {
        itemAttackSpped->setValue(item.itemAttackSpped);
    }
    if (itemImage && item.itemImage) {
        itemImage->setSprite(item.itemImage->sprite());
    }
    SetPurchasedButtonStatus(item.itemName);
}

void SelectioStoreManager::SetPurchasedButtonStatus(const std::string& key) {
    if (owned(key)) {
        ui::show(btn_Purchased.get(), false);
        ui::show(btn_itemSelected.get(), true);
        ui::show(itemLockImage.get(), false);
        // Replaces the number InitItem has just written.
        ui::setText(itemPrice.get(), "Owned");
    } else {
        ui::show(btn_Purchased.get(), true);
        ui::show(btn_itemSelected.get(), false);
        ui::setText(itemPrice.get(), currentItem ? std::to_string(currentItem->itemPrice) : std::string());
        ui::show(itemLockImage.get(), true);
    }
}

void SelectioStoreManager::PurchaseItemConfirmation() {
    if (PurchasingPopUp* pop = purchaseDialogue.get()) {
        pop->show(true);
    }
}

void SelectioStoreManager::PurchaseItem() {
    StoreItem* item = currentItem.get();
    if (item == nullptr) {
        return;
    }
    // The pop-up's Yes can come for an item already bought: it costs nothing again.
    if (owned(item->itemName)) {
        InitItem(*item);
        return;
    }
    // Cash equal to the price is enough. A short purchase switches the pop-up to its warning mode.
    if (ui::storeCash() < item->itemPrice) {
        if (PurchasingPopUp* pop = purchaseDialogue.get()) {
            pop->show(false);
        }
        return;
    }
    ProfileStore::instance().writeInt(item->itemName, 1);
    ui::addStoreCashDirect(ui::negated(item->itemPrice));
    // Runs after the ownership is written, so the panel now hides the purchase button and shows
    // the item as owned.
    InitItem(*item);
}

void SelectioStoreManager::equipeItem() {
    StoreItem* item = currentItem.get();
    if (item != nullptr && owned(item->itemName)) {
        equiped_id = item->equiped_id;
        if (CustomGameManager* game = CustomGameManager::Instance.get()) {
            game->setWeapon(equiped_id);
        }
        engine::Log::info("Item Equiped with Id : " + std::to_string(equiped_id));
    } else {
        engine::Log::info("Item Not Purchased");
    }
    // The parent object is hidden whether or not the item could be equipped.
    if (engine::Transform* parent = transform().parent()) {
        parent->gameObject().setActive(false);
    }
}

} // namespace kex
