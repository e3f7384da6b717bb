/*
 * Runs one loot box from choosing its gift to handing it over. At start the box fixes a key and a
 * value for its gift type, and its trigger then registers it with the loot-box screen or takes it
 * off again. The screen's collect action calls GiveGiftToUser, which marks the box opened, plays
 * the opening and writes the gift if its type calls for it.
 */
#include "frontend/loot_box_controller.hpp"

#include "frontend/loot_box_screen.hpp"
#include "game/game_configuration_loot.hpp"
#include "platform/animation/animator.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/render/particle_system.hpp"

namespace kex::LootBox {

void LootBoxController::fields(engine::FieldVisitor& visitor) {
    visitor.field("giftKey", giftKey);
    visitor.field("giftValue", giftValue);
    visitor.field("isOpened", isOpened);
}

void LootBoxController::start() {
    InitBox();
}

void LootBoxController::InitBox() {
    switch (gift) {
    case GiftType::DigitalCurrency:
        // The value is drawn once here and kept, not drawn again on opening. Limits of 10 and 20
        // give a value from 10 to 19.
        SetGiftAttributes(gifts.digitalCurrency.gameCurrencyKey,
                          engine::Random::range(gifts.digitalCurrency.min_CurrenyLimit,
                                                gifts.digitalCurrency.max_CurrencyLimit));
        break;
    case GiftType::GameWeapon:
        // Nothing is random for a weapon: the value is the configured index.
        SetGiftAttributes(gifts.weapon.gameWeaponKey, gifts.weapon.weaponIndex);
        break;
    case GiftType::GameGrenade:
        SetGiftAttributes(
            gifts.grenade.gameGrenadeKey,
            engine::Random::range(gifts.grenade.min_GrenadeLimit, gifts.grenade.max_GrenadeLimit));
        break;
    case GiftType::Health:
        SetGiftAttributes(gifts.health.playerHealthKey,
                          engine::Random::range(gifts.health.min_LimitHealth, gifts.health.max_LimitHealth));
        break;
    // The key and value keep whatever they held before.
    case GiftType::None:
        break;
    }
}

void LootBoxController::SetGiftAttributes(const std::string& key, int val) {
    giftKey = key;
    giftValue = val;
}

void LootBoxController::onTriggerEnter(engine::Collider& other) {
    // An opened box is not offered again when the player walks back in.
    if (!other.gameObject().compareTag("Player") || isOpened || !looBoxScreen) {
        return;
    }
    looBoxScreen->RegisterThisLootBox(this);
}

void LootBoxController::onTriggerExit(engine::Collider& other) {
    // Unlike on entry, isOpened is not tested, so leaving a box that was just opened still takes
    // it off the screen.
    if (!other.gameObject().compareTag("Player") || !looBoxScreen) {
        return;
    }
    looBoxScreen->UnRegisterThisLootBox(this);
}

void LootBoxController::GiveGiftToUser() {
    if (isOpened) {
        return;
    }
    // Raised before any other step, so a repeated call during the opening returns at the check
    // above.
    isOpened = true;
    PlayOpenBoxAnimation();
    // Weapon and health gifts open the box but write nothing here.
    if (gift == GiftType::DigitalCurrency || gift == GiftType::GameGrenade) {
        GameConfigurationLoot::SetVariableIntegerGameKeyValue(giftKey, giftValue);
    }
    if (auto* screen = engine::findObjectOfType<LootBoxScreen>()) {
        screen->OnCancel();
    }
}

void LootBoxController::PlayOpenBoxAnimation() {
    if (anim_Box) {
        anim_Box->setEnabled(true);
    }
    if (auto* particles = gameObject().getComponentInChildren<engine::ParticleSystem>()) {
        particles->gameObject().setActive(false);
    }
    // Turns off this component only; the box's object stays active.
    setEnabled(false);
}

} // namespace kex::LootBox
