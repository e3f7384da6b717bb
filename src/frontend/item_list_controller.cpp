/*
 * Shows the details of a chosen item and sells it for store cash. chooseItem picks the category
 * key and price and passes them on to updatePram, which remembers the index and shows either the
 * price or the owned state. unLockItem then buys whatever those three remembered values describe,
 * so an item has to be chosen first. Ownership lives in the profile store as the integer 1, and
 * the label is refreshed from there.
 */
#include "frontend/item_list_controller.hpp"

#include "frontend/purchasing_pop_up.hpp"
#include "frontend/ui_helpers.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

#include <cstdio>

namespace kex::Pim {

namespace {

// Reading and writing both build the key here, so a mark stored for a word and index is found
// again under the same pair.
std::string unlockKey(const std::string& word, int index) {
    return word + std::to_string(index);
}

// The %g format drops trailing zeros, so 50.0 reads "50" and 0.5 reads "0.5".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

void showPopUp(PurchasingPopUp* pop, bool purchase) {
    if (pop != nullptr) {
        pop->show(purchase);
    }
}

} // namespace

void ItemListController::fields(engine::FieldVisitor& visitor) {
    visitor.field("isMelee", isMelee);
    visitor.field("isWeapon", isWeapon);
    visitor.field("isMan", isMan);
    visitor.field("itemPublicKey", itemPublicKey);
}

void ItemListController::chooseItem(int index) {
    // The index has to be checked before the cast below, which would turn a negative value into a
    // huge one.
    if (!ui::checkIndex("meleeWeaponType", index, meleeWeaponType.size())) {
        return;
    }
    const GameMeleeWeaponType& entry = meleeWeaponType[static_cast<std::size_t>(index)];
    // The flags are tested in order, so isMelee wins over isWeapon, and isWeapon over isMan, when
    // several are set.
    const std::string_view word = isMelee    ? ProfileKeys::kUnlockedMelee
                                  : isWeapon ? ProfileKeys::kUnlockedWeapon
                                  : isMan    ? ProfileKeys::kUnlockedMan
                                             : std::string_view{};
    // With no flag set, the key and price from before stay in force.
    if (!word.empty()) {
        itemPublicKey = std::string(word);
        itemPublicPrice = entry.meleeWeapon_price;
    }
    ui::setText(selectedWeaponName.get(), entry.meleeWeapon_name);
    if (selectedDamage) {
        selectedDamage->setValue(entry.meleeWeapon_health);
    }
    if (selectedAttack) {
        selectedAttack->setValue(static_cast<float>(entry.meleeWeapon_attackSpeed));
    }
    ui::setText(selectedWeaponPrice.get(), std::to_string(entry.meleeWeapon_price));
    // Runs last because it decides the final text of the price label, replacing the price just
    // written when the item is already owned.
    updatePram(index, itemPublicPrice);
}

void ItemListController::updatePram(int index, int currentPrice) {
    itemPublicIndex = index;
    // A stored value other than 1 counts as locked.
    const int value = ProfileStore::instance().readInt(unlockKey(itemPublicKey, index));
    if (value == 1) {
        ui::setText(selectedWeaponPrice.get(), "Equiped");
        ui::show(start.get(), true);
    } else {
        ui::setText(selectedWeaponPrice.get(), std::to_string(currentPrice));
        ui::show(start.get(), false);
    }
    engine::Log::info("item index " + std::to_string(index) + " price " + std::to_string(currentPrice) +
                      " key value " + std::to_string(value) + " cash " + std::to_string(ui::storeCash()));
}

// Display only: the remembered key, index and price are not touched, so unLockItem still refers to
// the item last picked through chooseItem.
void ItemListController::chooseWeaponItem(int index) {
    if (!ui::checkIndex("gameWeaponType", index, gameWeaponType.size())) {
        return;
    }
    const GameWeaponType& entry = gameWeaponType[static_cast<std::size_t>(index)];
    ui::setText(selectedWeaponName.get(), entry.weapon_name);
    ui::setText(selectedWeaponHealth.get(), number(entry.weapon_health));
    ui::setText(selectedWeaponDescription.get(), entry.description);
    ui::setText(selectedWeaponPrice.get(), std::to_string(entry.weapon_price));
    ui::setText(itemPrice.get(), std::to_string(entry.weapon_price));
}

void ItemListController::buyConfirmation() {
    showPopUp(purchaseConfirmation.get(), true);
}

void ItemListController::unLockItem() {
    unlockWithParam(itemPublicKey, itemPublicIndex, itemPublicPrice);
}

void ItemListController::unlockWithParam(const std::string& itemKey, int itemIndex, int itemPrice_) {
    ProfileStore& store = ProfileStore::instance();
    const std::string key = unlockKey(itemKey, itemIndex);
    // Tested before the cash, so an owned item is not charged again.
    if (store.readInt(key) == 1) {
        engine::Log::info("is Equiped");
        showPopUp(purchaseConfirmation.get(), true);
    } else if (ui::storeCash() > itemPrice_) {
        // Cash is taken and the mark written before updatePram runs, because that method reads the
        // mark back to choose between the price and the owned text.
        ui::addStoreCashDirect(ui::negated(itemPrice_));
        store.writeInt(key, 1);
        updatePram(itemIndex, itemPrice_);
    } else {
        engine::Log::info("Not Enough cash");
        showPopUp(purchaseConfirmation.get(), false);
    }
}

} // namespace kex::Pim
