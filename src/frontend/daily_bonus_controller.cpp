/*
 * Runs a wheel spin from the draw to the payout. Spin picks the winner and computes the target
 * angle up front, update eases the pointer there frame by frame, and finishSpin claims the day and
 * grants the prize. The turning is therefore display only, as the result is settled before the
 * pointer moves. m_spinning blocks a second spin meanwhile, and the spin manager's flag decides
 * whether one may start at all.
 */
#include "frontend/daily_bonus_controller.hpp"

#include "frontend/daily_spin_manager.hpp"
#include "frontend/probability_controller.hpp"
#include "game/base/event_handlers.hpp"
#include "game/base/profile_keys.hpp"
#include "game/game_configuration_loot.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kex {

void DailyBonusController::fields(engine::FieldVisitor& visitor) {
    visitor.field("BonusGanado", BonusGanado);
    visitor.field("isRegularSpin", isRegularSpin);
    visitor.field("id", id);
    visitor.field("spinSeconds", spinSeconds);
    visitor.field("wholeTurns", wholeTurns);
}

void DailyBonusController::onEnable() {
    bindSpinButton();
}

// Scenes fill the references after adding the component, so the first start binds them too.
void DailyBonusController::start() {
    bindSpinButton();
}

void DailyBonusController::onDisable() {
    if (m_boundButton) {
        m_boundButton->onClick().removeAllListeners();
    }
    // Forgetting the button lets the next onEnable bind it again; otherwise bindSpinButton would
    // take it as already bound.
    m_boundButton = nullptr;
}

void DailyBonusController::bindSpinButton() {
    // When onEnable has already bound this button, the call from start ends here and the listener
    // isn't attached twice.
    if (!spinButton || m_boundButton.get() == spinButton.get()) {
        return;
    }
    spinButton->onClick().removeAllListeners();
    spinButton->onClick().addListener([this] { Spin(); });
    m_boundButton = spinButton;
}

bool DailyBonusController::spinAvailable() const {
    return spinManager && spinManager->isSpinAvailable;
}

void DailyBonusController::update() {
    if (spinButton) {
        spinButton->setInteractable(spinAvailable() && !m_spinning);
    }
    if (!m_spinning) {
        return;
    }
    m_elapsed += engine::Time::deltaTime();
    // A spin time of zero or less counts as finished at once, which also avoids dividing by zero.
    // The cap at 1 makes a late frame end on the target.
    const float t = spinSeconds > 0.0f ? std::min(m_elapsed / spinSeconds, 1.0f) : 1.0f;
    const float angle = m_startAngle + (m_targetAngle - m_startAngle) * engine::ease(spinEase, t);
    if (Arrow) {
        Arrow->transform().setLocalEulerAngles({0.0f, 0.0f, angle});
    }
    if (t >= 1.0f) {
        finishSpin();
    }
}

void DailyBonusController::Spin() {
    if (m_spinning || !spinAvailable()) {
        return;
    }
    const int index = ProbabilityController::ChoiceRandom(BonusItems);
    // A negative index starts no spin and leaves the day unclaimed.
    if (index < 0) {
        return;
    }
    const BonusItem& won = BonusItems[static_cast<std::size_t>(index)];
    BonusGanado = won.ID;
    // Always forwards: from where the pointer rests, whole turns and then on to the entry's angle.
    m_startAngle = Arrow ? std::fmod(Arrow->transform().localEulerAngles().z, 360.0f) : 0.0f;
    float to = std::fmod(won.Angle, 360.0f);
    if (to < m_startAngle) {
        to += 360.0f;
    }
    // Resting at 300 with an entry at 90, the target becomes 450, and five whole turns make it
    // 2250, so the pointer travels 1950 forwards. A negative wholeTurns counts as 0.
    m_targetAngle = to + 360.0f * static_cast<float>(std::max(wholeTurns, 0));
    m_elapsed = 0.0f;
    m_spinning = true;
    if (spinButton) {
        spinButton->setInteractable(false);
    }
    if (SpineSound) {
        SpineSound->setLoop(true);
        SpineSound->play();
    }
}

void DailyBonusController::finishSpin() {
    m_spinning = false;
    if (SpineSound) {
        SpineSound->stop();
    }
    if (ChoiceEndedSound) {
        ChoiceEndedSound->play();
    }
    // Claim first: whatever the prize, this day's spin is spent once the wheel has stopped.
    if (spinManager) {
        spinManager->consumeTodaysBonus();
    }
    grantPrize(BonusGanado);
    if (resultText) {
        for (const BonusItem& item : BonusItems) {
            // The loop doesn't stop at a match, so if entries share an ID the last one's name is
            // shown.
            if (item.ID == BonusGanado) {
                resultText->setText("You won " + item.name);
            }
        }
        resultText->gameObject().setActive(true);
    }
}

void DailyBonusController::grantPrize(int entryId) {
    // Prizes are found by the entry's ID, not by its place in BonusItems. An ID without a prize is
    // logged and grants nothing, though the day is already claimed by then.
    if (entryId < 0 || static_cast<std::size_t>(entryId) >= prizes.size()) {
        engine::Log::error("Daily Spin: no prize for entry " + std::to_string(entryId));
        return;
    }
    const BonusPrize& prize = prizes[static_cast<std::size_t>(entryId)];
    switch (prize.kind) {
    case BonusPrizeKind::StoreCash:
        EventHandlers::updateCash(prize.amount);
        break;
    case BonusPrizeKind::Grenades:
        GameConfigurationLoot::SetVariableIntegerGameKeyValue(ProfileKeys::kGrenades, prize.amount);
        break;
    }
}

} // namespace kex
