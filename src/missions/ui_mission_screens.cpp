/*
 * Fills and runs the full-screen mission panels: offer, result, death, phone call, pause and typed
 * texts. Most follow one pattern: onEnable() wires the buttons from code, a setter fills in the
 * texts, and a button hides the object again. Long texts are revealed by coroutines, either
 * through a Typewriter, which can be stopped and can report its end, or through a typeText() that
 * builds a string for update() to show. Screens that own a Typewriter stop it when they are
 * disabled.
 */
#include "missions/ui_mission_screens.hpp"

#include "ads/ads_manager.hpp"
#include "game/base/event_handlers.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "missions/hud_text.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kex {

namespace {

void setText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->setText(value);
    }
}

void setActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) {
        go->setActive(active);
    }
}

/// Drops the listeners code added to a button (scene bindings stay) and adds fn.
void rebind(const engine::Ref<engine::Button>& button, std::function<void()> fn) {
    if (!button) {
        return;
    }
    button->onClick().removeAllListeners();
    button->onClick().addListener(std::move(fn));
}

/// The mission's message, or nullptr (with one warning) when the array has none for it.
const std::string* missionMessage(const std::vector<std::string>& message, int index,
                                  std::string_view owner) {
    if (index < 0 || static_cast<std::size_t>(index) >= message.size()) {
        engine::Log::warning(std::string(owner) + ": no message for mission " + std::to_string(index));
        return nullptr;
    }
    // The pointer leads into the caller's array, so it holds only while that array is unchanged.
    // Callers use it at once or copy the text into their coroutine.
    return &message[static_cast<std::size_t>(index)];
}

/// "$" + the current mission's cash, when the controller has it.
void showMissionReward(const engine::Ref<engine::Text>& rewardText) {
    if (!rewardText || !CustomGameManager::Instance) {
        return;
    }
    const std::vector<int>& cash = CustomGameManager::Instance->MissionCash;
    const int n = CustomGameManager::currentMissionNumber;
    // A mission number outside the array leaves the label as it is. This runs from update(), so a
    // warning here would repeat every frame.
    if (n >= 0 && static_cast<std::size_t>(n) < cash.size()) {
        rewardText->setText(hud::RewardText(cash[static_cast<std::size_t>(n)]));
    }
}

} // namespace

// --- Typewriter -------------------------------------------------------------------------------------

void Typewriter::start(engine::Behaviour& owner, engine::Ref<engine::Text> target, std::string text,
                       bool perFrame, float pause, std::function<void()> done) {
    // An earlier run is ended first, so two runs of one typewriter never write in turn to the same
    // label.
    stop(owner);
    if (target) {
        target->setText("");
    }
    // run() takes its arguments by value, so they live in the coroutine itself and the caller's
    // string may change or go away while the typing continues.
    m_id = owner.startCoroutine(run(std::move(target), std::move(text), perFrame, pause, std::move(done)));
}

// Must get the same owner that started the run, since the id belongs to that owner's coroutines.
// An id of 0 means nothing is running, so calling this at any time does no harm. A stopped run
// never reaches its done callback.
void Typewriter::stop(engine::Behaviour& owner) {
    if (m_id != 0) {
        owner.stopCoroutine(m_id);
        m_id = 0;
    }
}

engine::Coroutine Typewriter::run(engine::Ref<engine::Text> target, std::string text, bool perFrame,
                                  float pause, std::function<void()> done) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Steps by whole code points, so a character of several bytes is never shown half. In a
        // four-byte text whose second character takes two bytes, the position goes 1, 3, 4. The
        // loop ends only because each step is at least one byte.
        at += hud::CodePointLength(text, at);
        if (target) {
            // The label is rewritten from the start each time, and tested each time because it may
            // go while the text is typed. Without it the run still goes on to its done callback.
            target->setText(text.substr(0, at));
        }
        if (perFrame) {
            co_await engine::endOfFrame();
        } else {
            co_await engine::seconds(pause);
        }
    }
    // Cleared before the callback, because the callback may start this typewriter again: the new
    // run's id must not be wiped afterwards, and stop() must not act on the run that is just
    // ending.
    m_id = 0;
    if (done) {
        done();
    }
}

// --- Mission offer ----------------------------------------------------------------------------------

void UICallMission::onEnable() {
    // Each showing starts from the message box with the mission body hidden. Only the decline
    // button is wired here; the accept button gets its action when a setter fills in the mission.
    setActive(MessageBox, true);
    setActive(MissionBody, false);
    rebind(DeclineBtn, [this] { OnDeclineMission(); });
}

void UICallMission::SetMissionScreenStatus(bool show) {
    gameObject().setActive(show);
}

// Every setter of the offer ends here. As rebinding replaces the earlier listener, a series of
// offers still leaves one accept action.
void UICallMission::bindAccept() {
    rebind(AcceptBtn, [this] { OnAcceptMission(); });
}

// The only setter that stores a kill target; the other kinds leave missionTarget as it was.
void UICallMission::SetGangsterMissionAttributes(const std::string& objective, int reward, float time,
                                                 int totalTarget) {
    setText(TimeTxt, hud::ClockText(time));
    setText(ObjectiveTxt, objective);
    setText(RewardTxt, std::to_string(reward) + " $");
    bindAccept();
    missionTarget = totalTarget;
    missionTime = time;
}

void UICallMission::SetRidingVehicleMissionAttributes(const std::string& objective, int reward,
                                                      float totalRidingTime, const std::string& ridingType) {
    missionTime = totalRidingTime;
    setText(TimeTxt, hud::RidingClockText(totalRidingTime));
    // The vehicle kind goes in front of the objective: "Bike" and "Reach the pier" become "Bike:
    // Reach the pier".
    setText(ObjectiveTxt, ridingType + ": " + objective);
    setText(RewardTxt, std::to_string(reward) + " $");
    bindAccept();
}

void UICallMission::SetUltimateKillingMissionAttributes(const std::string& objective, int reward,
                                                        float time) {
    missionTime = time;
    setText(TimeTxt, hud::KillingClockText(time));
    setText(ObjectiveTxt, objective);
    setText(RewardTxt, std::to_string(reward) + " $");
    bindAccept();
}

// Replaces the objective alone; the time and reward labels and the stored mission time stay as
// they are.
void UICallMission::setDetails(const std::string& objective) {
    setText(ObjectiveTxt, objective);
    bindAccept();
}

void UICallMission::OnAcceptMission() {
    SetMissionScreenStatus(false);
}
void UICallMission::OnDeclineMission() {
    SetMissionScreenStatus(false);
}

// --- Completion and failure -------------------------------------------------------------------------

void UIMissionResultScreen::onEnable() {
    // Hiding the object is all the button has to do: that brings onDisable(), which ends any
    // typing.
    rebind(AcceptBtn, [this] { gameObject().setActive(false); });
}

void UIMissionResultScreen::onDisable() {
    // If the screen is hidden while the description is still being typed, the run is dropped and
    // its last step, showing the accept button, does not happen.
    m_typewriter.stop(*this);
}

void UIMissionResultScreen::SetScreenAttributes(const std::string& missionObj, const std::string& description,
                                                int rewards) {
    setText(objTxt, missionObj);
    reward = rewards;
    setText(rewardTxt, std::to_string(rewards));
    des = description;
    // The accept button is switched on only after the whole description has been typed, at one
    // character a frame, so 120 characters take about two seconds at 60 frames a second. An empty
    // description goes straight to the button.
    m_typewriter.start(*this, descriptionTxt, des, true, 0.0f, [this] {
        if (AcceptBtn) {
            AcceptBtn->gameObject().setActive(true);
        }
    });
}

// The base class wires the accept button, so its onEnable() has to be called from this override or
// the screen could not be closed with it.
void UIFailedMission::onEnable() {
    UIMissionResultScreen::onEnable();
    if (AdsManager::Instance) {
        AdsManager::Instance->OnGameFail();
    }
}

// --- Death screen -----------------------------------------------------------------------------------

void UIPlayerDie::onEnable() {
    // The video offer comes first; update() replaces it with the cash panel when the countdown
    // runs out.
    setActive(WatchVideoPanel, true);
    rebind(PayFineBtn, [] {});
    rebind(WatchVideoBtn, [this] { OnWatchVideo(); });
    if (AdsManager::Instance) {
        AdsManager::Instance->OnGameFail();
    }
}

void UIPlayerDie::onDisable() {
    m_typewriter.stop(*this);
}

// Counts timeToPay down and swaps the panels once, after which timesUp stops all further work
// here, including the clock text.
void UIPlayerDie::update() {
    if (timesUp) {
        return;
    }
    timeToPay -= engine::Time::deltaTime();
    if (timeToPay < 0.0f) {
        timesUp = true;
        // Held at 0 so the clock never shows a negative time: with 0.010 s left and a frame of
        // 0.016 s the result would be -0.006.
        timeToPay = 0.0f;
        setActive(WatchVideoPanel, false);
        setActive(PayCashPanel, true);
    }
    setText(TimeTxt, hud::ClockText(timeToPay));
}

void UIPlayerDie::SetAttributes(const std::string& recoverMsg, int fineAmount) {
    fine = fineAmount;
    setText(fineTxt, std::to_string(fineAmount));
    des = recoverMsg;
    m_typewriter.start(*this, descriptionTxt, des, true, 0.0f);
}

// With no ads manager or no video ready the button does nothing, and the panel stays up.
void UIPlayerDie::OnWatchVideo() {
    if (!AdsManager::Instance || !AdsManager::Instance->HasRewardedVideo()) {
        return;
    }
    AdsManager::Instance->ShowRewardedVideo(RewardType::Cash, kVideoReward);
    // The change goes through the event handlers as an amount to apply; this screen neither reads
    // nor writes the cash total itself.
    EventHandlers::updateCash(kVideoReward);
}

// --- Phone call -------------------------------------------------------------------------------------

void UICallerMission::fields(engine::FieldVisitor& visitor) {
    visitor.field("callerMessages", callerMessages);
    visitor.field("playerMessages", playerMessages);
}

// Picks one line at random, or returns nullptr for an empty list. The caller passes its own warned
// flag, so an empty caller list does not silence the warning about an empty player list. The
// result points into the list and must be used before that changes.
const std::string* UICallerMission::pick(const std::vector<std::string>& lines, bool& warned,
                                         const char* what) {
    if (lines.empty()) {
        if (!warned) {
            engine::Log::warning(std::string("UICallerMission: no ") + what + " messages");
            warned = true;
        }
        return nullptr;
    }
    // Relies on the upper bound being left out, so the index stays below the size; the empty case
    // has already returned.
    return &lines[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(lines.size())))];
}

// Both the parent and this object are switched off, so showing the call again takes switching on
// both.
void UICallerMission::hangUp() {
    if (engine::Transform* parent = transform().parent()) {
        parent->gameObject().setActive(false);
    }
    gameObject().setActive(false);
}

void UICallerMission::onEnable() {
    // Either answer simply ends the call.
    for (const engine::Ref<engine::Button>* button : {&yesBtn, &noBtn}) {
        rebind(*button, [this] { hangUp(); });
    }
    // Clears the reply left from the last call, which would otherwise stand there while the caller
    // is still talking.
    setText(playerMsg, "");
    m_caller.stop(*this);
    m_player.stop(*this);
    const std::string* line = pick(callerMessages, m_warnedCaller, "caller");
    if (line == nullptr) {
        return;
    }
    // A pause far below a frame: in effect one character a frame.
    m_caller.start(*this, callerMsg, *line, false, 0.0001f, [this] {
        // Runs when the caller's line is complete, so the two speak in turn. The reply uses a
        // second typewriter with a run id of its own, which lets onDisable() stop either side on
        // its own.
        if (const std::string* reply = pick(playerMessages, m_warnedPlayer, "player")) {
            m_player.start(*this, playerMsg, *reply, false, 0.0001f);
        }
    });
}

void UICallerMission::onDisable() {
    m_caller.stop(*this);
    m_player.stop(*this);
}

// --- Pause ------------------------------------------------------------------------------------------

void UIPauseGame::onDisable() {
    // However the panel is closed, by a button or by other code, time runs at normal speed
    // afterwards. The earlier scale is not remembered, so a slow-motion value set before the pause
    // is replaced by 1.
    engine::Time::setTimeScale(1.0f);
}

// Keeps the label, the field and the saved setting in step. The store is written on every call, so
// a slider bound to this writes at each change.
void UIPauseGame::UpdateSensTxt(float Value) {
    setText(SensTxt, hud::SensitivityText(Value));
    SensValue = Value;
    ProfileStore::instance().writeFloat("MouseSensitivity", Value);
}

void UIPauseGame::LeaveThisMission() {
    for (const engine::Ref<engine::Button>* button : {&YesBtn, &NoBtn}) {
        rebind(*button, [this] { ClosePanel(); });
    }
    // Expects the caption on the button's first child. The child count is tested first because
    // getChild(0) needs a child to return, and a first child without a text is left alone.
    const auto caption = [](const engine::Ref<engine::Button>& button, const char* text) {
        if (!button || button->transform().childCount() == 0) {
            return;
        }
        if (auto* t = button->transform().getChild(0)->gameObject().getComponent<engine::Text>()) {
            t->setText(text);
        }
    };
    caption(YesBtn, "Home");
    caption(NoBtn, "Resume");
    setText(TitleTxt, "Pause");
    setText(DescriptionTxt, "Do you resume the Game?");
}

void UIPauseGame::GoToMainMenu() {
    gameObject().setActive(false);
}
void UIPauseGame::ClosePanel() {
    gameObject().setActive(false);
}

// --- Typed texts ------------------------------------------------------------------------------------

void PlayingText::onEnable() {
    // Overrides whatever pause the scene had set. At 0.1 s a character, a text of 30 characters
    // takes about three seconds.
    letterPause = 0.1f;
    i = CustomGameManager::currentMissionNumber;
    engine::Log::info("TypeText Called");
    if (const std::string* text = missionMessage(message, i, "PlayingText")) {
        startCoroutine(typeText(*text));
    }
}

// Takes the text by value because the coroutine goes on after onEnable() has returned. It only
// adds to currentWord, one code point per pause, and never touches the label: update() copies the
// word there each frame, so both are needed for anything to appear.
engine::Coroutine PlayingText::typeText(std::string text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t n = hud::CodePointLength(text, at);
        currentWord += text.substr(at, n);
        at += n;
        co_await engine::seconds(letterPause);
    }
    co_await engine::nextFrame();
}

void PlayingText::update() {
    setText(myText, currentWord);
    showMissionReward(rewardText);
}

void playingTextUpdated::start() {
    // Uses the first message whatever mission is current, and types it at the pause already held
    // in letterPause.
    i = 0;
    if (const std::string* text = missionMessage(message, i, "playingTextUpdated")) {
        startCoroutine(typeText(*text));
    }
}

// Works like the typing in PlayingText: this side grows currentWord and update() shows it.
engine::Coroutine playingTextUpdated::typeText(std::string text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t n = hud::CodePointLength(text, at);
        currentWord += text.substr(at, n);
        at += n;
        co_await engine::seconds(letterPause);
    }
    co_await engine::nextFrame();
}

void playingTextUpdated::update() {
    setText(myText, currentWord);
}

// Shows the whole objective at once instead of typing it. Without a controller or a started
// mission the fixed kNoMission text appears; a started mission that has no message of its own gets
// a warning and the label stays as it was.
void ShowObjective::onEnable() {
    letterPause = 0.1f;
    i = CustomGameManager::currentMissionNumber;
    if (CustomGameManager::Instance && CustomGameManager::Instance->isMissionStart) {
        if (const std::string* text = missionMessage(message, i, "ShowObjective")) {
            setText(myText, *text);
        }
    } else {
        setText(myText, kNoMission);
    }
}

// The reward is looked up again every frame and so follows a change of mission while the screen is
// open, whereas the objective is read only when the screen is enabled.
void ShowObjective::update() {
    showMissionReward(rewardText);
}

} // namespace kex
