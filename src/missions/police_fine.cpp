/*
 * Runs a threat bar, a blinking police icon and the three buttons of a fine pop-up.
 * setThreatLevel() only stores a target and switches the meter on; update() then moves the bar and
 * blinks the icon frame by frame. Cash is read from and written to the profile store directly.
 * Disabling the object returns the meter to its idle state, so a level has to be set again after
 * each showing.
 */
#include "missions/police_fine.hpp"

#include "ads/ads_manager.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace kex {

namespace {

/// Seconds of one half of the icon's blink: PingPong's length.
constexpr float kBlinkLength = 2.0f;

// A button the scene leaves unset is skipped.
void rebind(const engine::Ref<engine::Button>& button, engine::Object& owner, std::function<void()> fn,
            const char* label) {
    if (!button) {
        return;
    }
    button->onClick().removeAllListeners();
    button->onClick().addPersistentListener(owner, std::move(fn), label);
}

} // namespace

void PoliceFine::fields(engine::FieldVisitor& visitor) {
    visitor.field("OnSiren", OnSiren);
    visitor.field("OnActive", OnActive);
    visitor.field("maxThreatLevel", maxThreatLevel);
    visitor.field("ThreatColorBlink", ThreatColorBlink);
    visitor.field("FineValue", FineValue);
}

void PoliceFine::onEnable() {
    rebind(
        payingFineBtn, *this, [this] { PayMyFine(); }, "PayMyFine");
    rebind(
        watchVideoBtn, *this, [this] { watchVideo(); }, "watchVideo");
    rebind(
        closeBtn, *this, [this] { closePanel(); }, "closePanel");
    // Each showing starts with the details closed.
    if (finePanel) {
        finePanel->setActive(false);
    }
}

// The maximum goes back to 3 even if the scene or other code had set another value. The fine
// amount is kept.
void PoliceFine::onDisable() {
    maxThreatLevel = 3;
    OnSiren = false;
    OnActive = false;
    fillThreat = 0.0f;
    targetFill = 0.0f;
}

void PoliceFine::setThreatLevel(int level) {
    OnActive = true;
    fillThreat = static_cast<float>(level);
    if (maxThreatLevel <= 0) {
        // A level over nothing would divide by zero: any threat fills the bar.
        if (!m_warnedMax) {
            m_warnedMax = true;
            engine::Log::warning("PoliceFine: maxThreatLevel " + std::to_string(maxThreatLevel) +
                                 " is not above 0; the bar fills at any threat");
        }
        targetFill = level > 0 ? 1.0f : 0.0f;
    } else {
        // The casts matter: level 2 of 3 gives a target of about 0.67, where integer division
        // would give 0.
        targetFill = static_cast<float>(level) / static_cast<float>(maxThreatLevel);
    }
    // White lasts only while no siren runs: once OnSiren is set, update() recolours the icon on
    // the next frame, and only onDisable() clears it.
    if (level >= maxThreatLevel) {
        OnSiren = true;
    } else if (iconPolice) {
        iconPolice->setColor(engine::Color::white());
    }
}

void PoliceFine::update() {
    if (!OnActive) {
        return;
    }
    if (ThreatLevelFiller) {
        // The step is scaled by the frame time, so the speed does not depend on the frame rate. At
        // a fill speed of 1, going from a third to two thirds takes about a third of a second.
        ThreatLevelFiller->setFillAmount(engine::Mathf::moveTowards(
            ThreatLevelFiller->fillAmount(), targetFill, kFillSpeed * engine::Time::deltaTime()));
    }
    if (OnSiren) {
        // The ping-pong runs from 0 to 2 and back in four seconds, and the clamp cuts off its
        // upper half. So the icon is red at 0 s, halfway at 0.5 s, fully blue from 1 s to 3 s, and
        // red again at 4 s.
        const float t = engine::Mathf::clamp01(engine::Mathf::pingPong(engine::Time::time(), kBlinkLength));
        ThreatColorBlink = engine::Color::lerp(engine::Color::red(), engine::Color::blue(), t);
        if (iconPolice) {
            iconPolice->setColor(ThreatColorBlink);
        }
    }
}

void PoliceFine::PayMyFine() {
    ProfileStore& store = ProfileStore::instance();
    const int cash = store.readInt(ProfileKeys::kTotalCash);
    // Exactly enough is enough: 250 in cash pays a fine of 250 and leaves 0.
    if (cash < FineValue) {
        return;
    }
    store.writeInt(ProfileKeys::kTotalCash, cash - FineValue);
    gameObject().setActive(false);
}

// Without an ads manager or a video ready to show, the button does nothing and the cash stays as
// it is.
void PoliceFine::watchVideo() {
    AdsManager* ads = AdsManager::Instance.get();
    if (ads == nullptr || !ads->HasRewardedVideo()) {
        return;
    }
    ads->ShowRewardedVideo(RewardType::Cash, kVideoCash);
    ProfileStore& store = ProfileStore::instance();
    store.writeInt(ProfileKeys::kTotalCash, store.readInt(ProfileKeys::kTotalCash) + kVideoCash);
}

void PoliceFine::closePanel() {
    if (finePanel) {
        finePanel->setActive(false);
    }
}

} // namespace kex
