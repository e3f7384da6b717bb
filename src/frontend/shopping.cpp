/*
 * Sells and selects players, keeping one status string per player in the profile store and
 * redrawing the entries from those strings. At start UpdatePlayerStore reads who is owned, fills
 * the widgets, and gives an unowned entry a buy button and an owned one a live toggle. A purchase
 * and a toggle change both lead to SelectPlayer by name, which rewrites the statuses of the whole
 * list. It relies on isPurchased, the in-memory copy of ownership, so that flag must be current
 * before a selection.
 */
#include "frontend/shopping.hpp"

#include "frontend/ui_helpers.hpp"
#include "game/base/event_handlers.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/toggle_group.hpp"

namespace kex {

void Shopping::fields(engine::FieldVisitor& visitor) {
    visitor.field("isShop", isShop);
    visitor.field("isReady", isReady);
    visitor.field("TextInfo", TextInfo);
}

std::string Shopping::statusKey(const std::string& name) {
    return name + std::string(ProfileKeys::kStatusSuffix);
}

void Shopping::start() {
    UpdatePlayerStore();
}

void Shopping::bindToggle(PlayerItem& item) {
    if (!item.Selected) {
        return;
    }
    // The redraw runs again after a purchase attempt, so old listeners go first; otherwise one
    // change of the toggle would run SelectPlayer several times.
    item.Selected->onValueChanged().removeAllListeners();
    item.Selected->onValueChanged().addListener([this](bool on) { SelectPlayer(on); });
}

void Shopping::setUnpurchased(PlayerItem& item) {
    item.isPurchased = false;
    if (item.CashBtn) {
        item.CashBtn->onClick().removeAllListeners();
        // The price and name as they are now, not as the entry may read later.
        item.CashBtn->onClick().addListener(
            [this, value = item.CashValue, name = item.Name] { BuyFromCash(value, name); });
    }
    ui::show(item.CashBtn.get(), true);
    if (item.Selected) {
        // Besides being locked, the toggle loses its handler, so a state change made by code on an
        // unowned entry does not start a selection.
        item.Selected->onValueChanged().removeAllListeners();
        item.Selected->setInteractable(false);
    }
}

void Shopping::UpdatePlayerStore() {
    ProfileStore& store = ProfileStore::instance();
    // Selecting the stored player rewrites every other entry's status from its isPurchased; read
    // ownership for all entries first, so a bought player later in the list is not written back to
    // "Unpurchased" before its own turn.
    for (PlayerItem& item : Players) {
        const std::string status = store.readString(statusKey(item.Name));
        if (status == kSelected || status == kPurchased) {
            item.isPurchased = true;
        }
    }
    // Index loop: selecting a player below rewrites statuses but never resizes the list.
    for (std::size_t i = 0; i < Players.size(); ++i) {
        PlayerItem& item = Players[i];
        // The ui helpers skip null pointers, so an entry may leave its labels or button unset.
        ui::setText(item.NameTxt.get(), item.Name);
        ui::setText(item.DescriptionTxt.get(), item.Description);
        ui::setText(item.CashValueTxt.get(), std::to_string(item.CashValue));
        if (item.ProfileIcon) {
            item.ProfileIcon->setOverrideSprite(item.ProfileSprite);
        }
        if (item.Selected && PlayerToggleGroup) {
            PlayerToggleGroup->registerToggle(*item.Selected);
        }
        const std::string key = statusKey(item.Name);
        std::string status;
        if (!store.hasKey(key)) {
            store.writeString(key, kUnpurchased);
            status = kUnpurchased;
            setUnpurchased(item);
        } else {
            // A stored string that is none of the three statuses leaves the button and toggle as
            // they were and is just logged.
            status = store.readString(key);
            if (status == kSelected) {
                item.isPurchased = true;
                ui::show(item.CashBtn.get(), false);
                if (item.Selected) {
                    item.Selected->setInteractable(true);
                    bindToggle(item);
                    item.Selected->setIsOn(true);
                }
                // Called by name as well, so the selection is written and announced even for an
                // entry that has no toggle.
                SelectPlayer(item.Name);
            } else if (status == kPurchased) {
                item.isPurchased = true;
                ui::show(item.CashBtn.get(), false);
                bindToggle(item);
                if (item.Selected) {
                    item.Selected->setInteractable(true);
                }
            } else if (status == kUnpurchased) {
                setUnpurchased(item);
            }
        }
        engine::Log::info("Player : " + item.Name + " Status: " + status);
    }
}

// With a price of 550, a cash of 551 buys and 550 does not. The status goes to Purchased first and
// SelectPlayer then raises it to Selected if the name is in the list. The redraw picks up
// isPurchased from that status. Keep the redraw last: it rebinds buy buttons and may drop the
// listener whose captured name itemName refers to.
void Shopping::BuyFromCash(int Value, const std::string& itemName) {
    if (EventHandlers::getTotalCash() > Value) {
        EventHandlers::updateCash(ui::negated(Value));
        ProfileStore::instance().writeString(statusKey(itemName), kPurchased);
        // Widened before negation, because negating the smallest int would overflow.
        engine::Log::info("Item Price : " + std::to_string(-static_cast<long long>(Value)));
        engine::Log::info("Item NAme : " + itemName);
        SelectPlayer(itemName);
    }
    UpdatePlayerStore();
}

// With A owned and in use, B just bought and C unowned, selecting B stores A as Purchased, B as
// Selected and C as Unpurchased. Pass a std::string: a string literal would choose the bool
// overload, since pointer to bool is a standard conversion.
void Shopping::SelectPlayer(const std::string& pname) {
    ProfileStore& store = ProfileStore::instance();
    for (PlayerItem& item : Players) {
        if (item.Name == pname) {
            store.writeString(statusKey(item.Name), kSelected);
            EventHandlers::updatePlayer(item.Name);
        } else {
            store.writeString(statusKey(item.Name), item.isPurchased ? kPurchased : kUnpurchased);
        }
    }
}

void Shopping::SelectPlayer(bool value) {
    for (std::size_t i = 0; i < Players.size(); ++i) {
        if (Players[i].Selected && Players[i].Selected->isOn() == value) {
            SelectPlayer(Players[i].Name);
        }
    }
}

} // namespace kex
