/*
 * Polls the store cash on every update and writes the label when the number has changed.
 */
#include "frontend/store_cash_label.hpp"

#include "game/base/constants.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace kex {

void StoreCashLabel::onEnable() {
    if (!label) {
        label = gameObject().getComponent<engine::Text>();
    }
    // Forces a write on enabling, even when the cash equals m_shown, as with 0 at first use.
    m_known = false;
    refresh();
}

void StoreCashLabel::update() {
    refresh();
}

void StoreCashLabel::refresh() {
    const int cash = Constants::GetTotalCash();
    if (label && (!m_known || cash != m_shown)) {
        label->setText(std::to_string(cash));
        m_shown = cash;
        m_known = true;
    }
}

} // namespace kex
