#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kex {

/// The player store: each player has a status under its name ("Unpurchased", "Purchased",
/// "Selected"), a price in store cash and a toggle in the group that picks the player in use.
class Shopping : public engine::Behaviour {
    ENGINE_COMPONENT(Shopping)
  public:
    /// One player entry.
    struct PlayerItem {
        std::string Name{"Player Name"}; ///< also the stem of its status key
        std::string Description{"Please add description"};
        int CashValue{550}; ///< store cash
        engine::Ref<engine::Text> NameTxt;
        engine::Ref<engine::Text> DescriptionTxt;
        engine::Ref<engine::Text> CashValueTxt;
        engine::Ref<engine::Button> CashBtn;
        engine::Ref<engine::Image> ProfileIcon;
        std::shared_ptr<engine::Sprite> ProfileSprite;
        engine::Ref<engine::Toggle> Selected;
        bool isPurchased{false};
    };

    static constexpr const char* kUnpurchased = "Unpurchased";
    static constexpr const char* kPurchased = "Purchased";
    static constexpr const char* kSelected = "Selected";

    std::vector<PlayerItem> Players;
    engine::Ref<engine::ToggleGroup> PlayerToggleGroup;
    bool isShop{false};
    bool isReady{true};
    std::string TextInfo;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;

    void UpdatePlayerStore();
    /// Buys itemName when the store cash is strictly above Value; redraws the store in every case.
    void BuyFromCash(int Value, const std::string& itemName);
    void SelectPlayer(const std::string& pname);
    /// The toggles' handler: selects every player whose toggle is in that state.
    void SelectPlayer(bool value);

    void SwitchToggleShop() { isShop = !isShop; }
    void SwitchToggle() { isReady = !isReady; }

    [[nodiscard]] static std::string statusKey(const std::string& name);

  private:
    void setUnpurchased(PlayerItem& item);
    void bindToggle(PlayerItem& item);
};

} // namespace kex
