#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <string>
#include <vector>

namespace kex {

class PurchasingPopUp;
class SelectioStoreManager;

/// One item button of the item store; its name is also its ownership key.
class StoreItem : public engine::Behaviour {
    ENGINE_COMPONENT(StoreItem)
  public:
    std::string itemName;
    float itemDamage{0.0f};
    float itemAttackSpped{0.0f};
    int itemPrice{0}; ///< store cash
    engine::Ref<engine::Image> itemImage;
    int equiped_id{0}; ///< weapon index handed to the gameplay controller
    engine::Ref<SelectioStoreManager> myManager;
    engine::Ref<engine::Button> btn_StoreItem;

    void fields(engine::FieldVisitor& visitor) override;
    /// Finds the store, takes its own button and binds it to OnItem.
    void awake() override;
    void OnItem();
};

/// A category of the item store: its tab (first child: the selection marker) and its items.
struct StoreMainItems {
    std::string name;
    engine::Ref<engine::GameObject> item;
    std::vector<engine::Ref<StoreItem>> subItems;
};

/// The item store: categories, a detail panel, purchases with store cash through the pop-up and
/// equipping the item's weapon in the gameplay scene.
class SelectioStoreManager : public engine::Behaviour {
    ENGINE_COMPONENT(SelectioStoreManager)
  public:
    std::vector<StoreMainItems> items;
    engine::Ref<StoreItem> currentItem;
    engine::Ref<engine::Text> totalEarningShow;
    engine::Ref<engine::Text> itemName;
    engine::Ref<engine::Text> itemPrice;
    engine::Ref<engine::Slider> itemDamage;
    engine::Ref<engine::Slider> itemAttackSpped;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Button> btn_Purchased;
    engine::Ref<engine::Button> btn_itemSelected;
    engine::Ref<engine::GameObject> itemLockImage;
    engine::Ref<PurchasingPopUp> purchaseDialogue;
    int equiped_id{0};
    engine::Ref<engine::GameObject> ObjName; ///< not driven
    engine::Ref<engine::GameObject> ObjHealth;
    engine::Ref<engine::GameObject> ObjPrice;
    engine::Ref<engine::GameObject> itemSelectedBg;
    engine::Ref<engine::GameObject> instance;

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void start() override;
    void update() override;

    /// Opens category index (bound to the tabs with their index).
    void InitStoreManager(int index);
    void InitItem(StoreItem& item);
    void SetPurchasedButtonStatus(const std::string& key);
    void PurchaseItemConfirmation();
    /// Buys the current item: equal cash is enough, an owned item costs nothing.
    void PurchaseItem();
    void equipeItem();
};

} // namespace kex
