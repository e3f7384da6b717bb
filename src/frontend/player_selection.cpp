/*
 * Lets the player browse three characters, buy locked ones with store cash and see the shown one
 * on a shared model. The static currentIndex ties it together: Next and Previous move it, refresh
 * picks the buttons for it, and update applies its texture and accessory each frame. Ownership
 * lives in the profile store, one key per character. Buy only opens a panel; cash is spent in
 * BuyYes.
 */
#include "frontend/player_selection.hpp"

#include "frontend/ui_helpers.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/render/material.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace kex {

namespace {

constexpr int kCarousel = 3;

std::string unlockKey(int index) {
    return std::string(ProfileKeys::kUnlockPlayerPrefix) + std::to_string(index);
}

// A character counts as owned only when its stored value is exactly 1; other values leave it
// locked.
bool unlocked(int index) {
    return ProfileStore::instance().readInt(unlockKey(index)) == 1;
}

} // namespace

// Guards the unchecked Prices lookups in Buy and BuyYes. Textures are required only when a
// material is there to receive them.
bool PlayerSelection::carouselIsComplete() const {
    // Every list must hold the three characters the carousel cycles over.
    if (Prices.size() < kCarousel || PlayerAccessories.size() < kCarousel ||
        (playerMaterial && playerTexture.size() < kCarousel)) {
        engine::Log::error(
            "PlayerSelection index " + std::to_string(kCarousel - 1) +
            " is out of range: Prices, playerTexture and PlayerAccessories need three entries");
        return false;
    }
    return true;
}

void PlayerSelection::start() {
    currentIndex = 0;
    // The first character is free and must be unlocked before refresh reads its key, or a new
    // profile would show it with a price.
    ProfileStore::instance().writeInt(unlockKey(0), 1);
    refresh();
}

void PlayerSelection::refresh() {
    if (unlocked(currentIndex)) {
        ui::show(buyBtn.get(), false);
        ui::show(PriceImage.get(), false);
        ui::show(selectBtn.get(), true);
        return;
    }
    ui::show(buyBtn.get(), true);
    ui::show(PriceImage.get(), true);
    if (ui::checkIndex("Prices", currentIndex, Prices.size())) {
        ui::setText(PriceText.get(), "$" + std::to_string(Prices[static_cast<std::size_t>(currentIndex)]));
    }
    ui::show(selectBtn.get(), false);
}

void PlayerSelection::update() {
    const auto i = static_cast<std::size_t>(currentIndex);
    if (playerMaterial && i < playerTexture.size()) {
        playerMaterial->setMainTexture(playerTexture[i]);
    }
    if (i < PlayerAccessories.size()) {
        ui::show(PlayerAccessories[i].get(), true);
    }
}

// Runs before currentIndex changes, because it clears entries 0 up to the old index. Moving from 2
// to 1 first would leave accessory 2 visible.
void PlayerSelection::hideAccessories() {
    for (int i = 0; i <= currentIndex && i < static_cast<int>(PlayerAccessories.size()); ++i) {
        ui::show(PlayerAccessories[static_cast<std::size_t>(i)].get(), false);
    }
}

void PlayerSelection::Next() {
    hideAccessories();
    currentIndex = currentIndex >= kCarousel - 1 ? 0 : currentIndex + 1;
    refresh();
}

void PlayerSelection::Previous() {
    hideAccessories();
    currentIndex = currentIndex <= 0 ? kCarousel - 1 : currentIndex - 1;
    refresh();
}

void PlayerSelection::Buy() {
    if (!carouselIsComplete()) {
        return;
    }
    // Cash equal to the price is enough; nothing is deducted here.
    if (ui::storeCash() >= Prices[static_cast<std::size_t>(currentIndex)]) {
        ui::show(BuyConfirmation.get(), true);
    } else {
        ui::show(InsuffecientcoinsPanel.get(), true);
    }
}

void PlayerSelection::BuyYes() {
    if (!carouselIsComplete()) {
        return;
    }
    ui::show(BuyConfirmation.get(), false);
    // The confirmation may have been answered twice, or after the carousel moved on: the shown
    // character is checked again, so an owned one costs nothing and short cash buys nothing.
    if (!unlocked(currentIndex)) {
        const int price = Prices[static_cast<std::size_t>(currentIndex)];
        if (ui::storeCash() < price) {
            ui::show(InsuffecientcoinsPanel.get(), true);
            return;
        }
        ui::addStoreCashDirect(ui::negated(price));
        ProfileStore::instance().writeInt(unlockKey(currentIndex), 1);
    }
    // The same button state refresh gives an owned character, reached also when it was unlocked
    // already.
    ui::show(buyBtn.get(), false);
    ui::show(PriceImage.get(), false);
    ui::show(selectBtn.get(), true);
}

void PlayerSelection::BuyNo() {
    ui::show(BuyConfirmation.get(), false);
}

void PlayerSelection::DontBuyInApp() {
    ui::show(InsuffecientcoinsPanel.get(), false);
}

} // namespace kex
