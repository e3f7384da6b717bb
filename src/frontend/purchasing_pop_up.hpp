#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

namespace kex {

class SelectioStoreManager;

/// The item store's pop-up: a purchase confirmation, or a not-enough-cash warning.
class PurchasingPopUp : public engine::Behaviour {
    ENGINE_COMPONENT(PurchasingPopUp)
  public:
    /// What the warning says when the store cash is short.
    static constexpr const char* kNotEnoughCash = "You do not have enough cash for this item yet.";

    bool isPurchase{true}; ///< true: confirmation, false: warning
    engine::Ref<engine::Text> msg;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::GameObject> noBtn;
    engine::Ref<engine::GameObject> yesBtn;
    engine::Ref<engine::GameObject> backBtn;
    engine::Ref<engine::GameObject> storeBtn;
    engine::Ref<SelectioStoreManager> myManager;
    bool PurchasingType{false}; ///< not driven

    void fields(engine::FieldVisitor& visitor) override;
    /// Each showing sets the pop-up up for its mode.
    void onEnable() override;

    /// Shows the pop-up in a mode.
    void show(bool purchase);
    void PopUpInit();
    void NoBtnClicked();
    void YesBtnClicked();
    void BackBtnClicked();
};

} // namespace kex
