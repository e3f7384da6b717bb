/*
 * Runs one dialog in two modes, chosen by isPurchase. show stores the mode and makes sure onEnable
 * runs, which calls PopUpInit to set the buttons and texts. The No, Yes and Back handlers close
 * the dialog, and Yes then hands over to the store manager.
 */
#include "frontend/purchasing_pop_up.hpp"

#include "frontend/selectio_store_manager.hpp"
#include "frontend/ui_helpers.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/ui/text.hpp"

namespace kex {

void PurchasingPopUp::fields(engine::FieldVisitor& visitor) {
    visitor.field("isPurchase", isPurchase);
    visitor.field("PurchasingType", PurchasingType);
}

void PurchasingPopUp::onEnable() {
    PopUpInit();
    engine::Log::info(std::string("isPurchasing ") + (isPurchase ? "True" : "False"));
}

void PurchasingPopUp::show(bool purchase) {
    isPurchase = purchase;
    // An object that is already active gets no enable event from setActive, so the set-up is run
    // by hand to apply the new mode.
    if (gameObject().activeSelf()) {
        onEnable();
    } else {
        gameObject().setActive(true);
    }
}

void PurchasingPopUp::PopUpInit() {
    ui::show(noBtn.get(), isPurchase);
    ui::show(yesBtn.get(), isPurchase);
    ui::show(backBtn.get(), !isPurchase);
    if (isPurchase) {
        ui::show(storeBtn.get(), false);
        ui::setText(msg.get(), "Are you sure you want to Purchase?");
        ui::setText(title.get(), "Confirmation");
    } else {
        ui::setText(msg.get(), kNotEnoughCash);
        ui::setText(title.get(), "Warning");
    }
}

void PurchasingPopUp::NoBtnClicked() {
    gameObject().setActive(false);
}

void PurchasingPopUp::YesBtnClicked() {
    // Closed before the purchase, so the warning a short purchase opens stays up.
    gameObject().setActive(false);
    // Ownership and cash are checked in PurchaseItem, not here.
    if (SelectioStoreManager* manager = myManager.get()) {
        manager->PurchaseItem();
    }
}

void PurchasingPopUp::BackBtnClicked() {
    gameObject().setActive(false);
}

} // namespace kex
