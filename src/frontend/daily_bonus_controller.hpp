#pragma once

#include "frontend/bonus_item.hpp"
#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/tween/easing.hpp"

#include <cstdint>
#include <vector>

namespace kex {

class DailySpinManager;

/// What a wheel entry grants, looked up by the entry's ID.
enum class BonusPrizeKind : std::uint8_t { StoreCash = 0, Grenades = 1 };

struct BonusPrize {
    BonusPrizeKind kind{BonusPrizeKind::StoreCash};
    int amount{0};
};

/// The daily wheel: one spin a day turns the pointer to a drawn entry and grants its prize when it stops.
class DailyBonusController : public engine::Behaviour {
    ENGINE_COMPONENT(DailyBonusController)
  public:
    std::vector<BonusItem> BonusItems;
    engine::Ref<engine::RectTransform> Arrow;
    engine::Ref<engine::AudioSource> SpineSound;
    engine::Ref<engine::AudioSource> ChoiceEndedSound;
    int BonusGanado{0}; ///< ID of the won entry
    bool isRegularSpin{true};
    int id{0};

    // Our wheel's settings.
    engine::Ref<engine::Button> spinButton;
    engine::Ref<DailySpinManager> spinManager;
    engine::Ref<engine::Text> resultText; ///< optional: names the won entry and is shown when it stops
    std::vector<BonusPrize> prizes;       ///< indexed by BonusItem::ID
    float spinSeconds{4.0f};
    int wholeTurns{5};
    engine::Ease spinEase{engine::Ease::OutCubic};

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    /// Keeps the spin button interactable only while a spin is available, and turns the pointer.
    void update() override;

    /// Draws an entry and starts the pointer turning; nothing while no spin is available or one turns.
    void Spin();
    [[nodiscard]] bool isSpinning() const { return m_spinning; }

  private:
    void bindSpinButton();
    void finishSpin();
    void grantPrize(int entryId);
    [[nodiscard]] bool spinAvailable() const;

    engine::Ref<engine::Button> m_boundButton;
    bool m_spinning{false};
    float m_elapsed{0.0f};
    float m_startAngle{0.0f};
    float m_targetAngle{0.0f};
};

} // namespace kex
