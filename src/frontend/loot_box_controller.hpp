#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace kex::LootBox {

class LootBoxScreen;

/// What a box holds.
enum class GiftType : std::uint8_t {
    None = 0,
    DigitalCurrency = 1,
    GameWeapon = 2,
    GameGrenade = 3,
    Health = 4
};

struct GameCurrency {
    std::string gameCurrencyKey;
    int min_CurrenyLimit{0};
    int max_CurrencyLimit{0};
};

struct GameWeapon {
    std::string gameWeaponKey;
    int weaponIndex{0};
};

struct GameGrenade {
    std::string gameGrenadeKey;
    int min_GrenadeLimit{0};
    int max_GrenadeLimit{0};
};

struct PlayerHealth {
    std::string playerHealthKey;
    int min_LimitHealth{0};
    int max_LimitHealth{0};
};

/// A box's settings for every gift type; the box's `gift` picks one.
struct GameGifts {
    GameCurrency digitalCurrency;
    GameWeapon weapon;
    GameGrenade grenade;
    PlayerHealth health;
};

/// A loot box in the world: standing in its trigger offers it on the loot-box screen; it opens once.
class LootBoxController : public engine::Behaviour {
    ENGINE_COMPONENT(LootBoxController)
  public:
    GameGifts gifts;
    GiftType gift{GiftType::None};
    std::string giftKey;
    int giftValue{0};
    bool isOpened{false};
    std::shared_ptr<engine::Sprite> spr_gift;
    engine::Ref<engine::Animator> anim_Box;
    engine::Ref<LootBoxScreen> looBoxScreen;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    /// Draws the gift from the settings of `gift`: a random integer from the lower bound up to, not
    /// including, the upper (equal or reversed bounds give the lower).
    void InitBox();
    [[nodiscard]] GiftType GetGiftType() const { return gift; }
    void SetGiftAttributes(const std::string& key, int val);
    /// Opens the box and applies cash and grenade gifts to the profile (the add floors at 0), then
    /// closes the screen. Only the first call does anything: a late click or a second video result
    /// cannot pay twice.
    void GiveGiftToUser();
    /// Starts the box's animation, hides its particle effect and turns the box off.
    void PlayOpenBoxAnimation();
    [[nodiscard]] bool GetBoxStatus() const { return isOpened; }
    [[nodiscard]] const std::shared_ptr<engine::Sprite>& GetGiftSpr() const { return spr_gift; }
};

} // namespace kex::LootBox
