#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <vector>

namespace kex {

/// A three-character carousel that unlocks characters with store cash and re-textures one model.
class PlayerSelection : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerSelection)
  public:
    /// The shown character, 0..2; reset whenever a carousel starts.
    static inline int currentIndex{0};

    std::vector<int> Prices; ///< store cash per character
    std::vector<std::shared_ptr<engine::Texture2D>> playerTexture;
    std::shared_ptr<engine::Material> playerMaterial;
    std::vector<engine::Ref<engine::GameObject>> PlayerAccessories;
    engine::Ref<engine::GameObject> buyBtn;
    engine::Ref<engine::GameObject> selectBtn;
    engine::Ref<engine::GameObject> PriceImage;
    engine::Ref<engine::Text> PriceText;
    engine::Ref<engine::GameObject> BuyConfirmation;
    engine::Ref<engine::GameObject> InsuffecientcoinsPanel;

    void start() override;
    void update() override;

    void Next();
    void Previous();
    /// Opens the confirmation when the store cash covers the price, else the not-enough-cash panel.
    void Buy();
    /// Pays and unlocks, after checking the cash and ownership again.
    void BuyYes();
    void BuyNo();
    void DontBuyInApp();

  private:
    void refresh();
    void hideAccessories();
    [[nodiscard]] bool carouselIsComplete() const;
};

} // namespace kex
