#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <string>
#include <vector>

namespace kex {
class PurchasingPopUp;
}

namespace kex::Pim {

/// An entry of the melee list, which every category of the weapon list reads.
struct GameMeleeWeaponType {
    std::string meleeWeapon_name;
    float meleeWeapon_health{0.0f}; ///< shown on the damage slider
    int meleeWeapon_attackSpeed{0};
    std::string description;
    int meleeWeapon_price{0}; ///< store cash
    engine::Ref<engine::GameObject> objBtn;
    engine::Ref<engine::GameObject> objectOnDisplay;
    engine::Ref<engine::GameObject> objOnScene;
};

/// An entry of the weapon list shown by chooseWeaponItem.
struct GameWeaponType {
    std::string weapon_name;
    float weapon_health{0.0f};
    std::string description;
    int weapon_price{0};
    engine::Ref<engine::GameObject> objectOnDisplay;
    engine::Ref<engine::GameObject> objOnScene;
    engine::Ref<engine::Image> itemLock;
};

/// A weapon list with unlocks in store cash under a category word and the item index
/// ("unlockedWeapon3").
class ItemListController : public engine::Behaviour {
    ENGINE_COMPONENT(ItemListController)
  public:
    std::vector<GameMeleeWeaponType> meleeWeaponType;
    std::vector<GameWeaponType> gameWeaponType;
    bool isMelee{false};
    bool isWeapon{false};
    bool isMan{false};
    engine::Ref<engine::Text> selectedWeaponName;
    engine::Ref<engine::Text> selectedWeaponHealth;
    engine::Ref<engine::Text> selectedWeaponDescription;
    engine::Ref<engine::Text> selectedWeaponPrice;
    engine::Ref<engine::Text> itemPrice;
    engine::Ref<engine::Slider> selectedDamage;
    engine::Ref<engine::Slider> selectedAttack;
    engine::Ref<engine::GameObject> start; ///< shown when the chosen item is unlocked
    engine::Ref<PurchasingPopUp> purchaseConfirmation;
    std::string itemPublicKey;
    int itemPublicIndex{0};
    int itemPublicPrice{0};
    engine::Ref<engine::GameObject> subItemsPanel; ///< not driven

    void fields(engine::FieldVisitor& visitor) override;

    void chooseItem(int index);
    void updatePram(int index, int currentPrice);
    void chooseWeaponItem(int index);
    void buyConfirmation();
    void unLockItem();
    /// Unlocks key + index when the store cash is strictly above the price.
    void unlockWithParam(const std::string& itemKey, int itemIndex, int itemPrice);
};

} // namespace kex::Pim
