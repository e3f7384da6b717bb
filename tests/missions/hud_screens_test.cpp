/*
 * Checks the HUD's text formats and its mission screens on objects built by hand, with no scene
 * loaded. The plain tests call the formatting functions directly. The fixture's tests create the
 * texts and buttons a screen needs, fill in its references, show it and step the runtime at 60
 * frames a second. Several screens do their setup when they are shown, so their root stays
 * inactive until the references are in place. Typing and countdown checks count frames, which ties
 * their expected values to the frame length.
 */
#include "game/base/event_handlers.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "missions/hud_text.hpp"
#include "missions/mission_point.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "missions/ui_mission_screens.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

/// True when text is whole UTF-8: no cut or stray sequence.
bool validUtf8(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells the length: below 0x80 is one byte, 110xxxxx two, 1110xxxx three,
        // and what remains is taken as four. For 0xE4, masking with 0xF0 gives 0xE0, hence three.
        std::size_t n = lead < 0x80u ? 1 : (lead & 0xE0u) == 0xC0u ? 2 : (lead & 0xF0u) == 0xE0u ? 3 : 4;
        // This check comes before the bytes are read, so the loop below stays inside the text.
        if (at + n > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < n; ++k) {
            // A continuation byte has the form 10xxxxxx.
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0u) != 0x80u) {
                return false;
            }
        }
        at += n;
    }
    return true;
}

engine::Text& textObject(const std::string& name, GameObject* parent = nullptr) {
    GameObject& go = GameObject::create(name);
    if (parent != nullptr) {
        go.transform().setParent(&parent->transform(), false);
    }
    return go.addComponent<engine::Text>();
}

// The caption is a Text on the button's first child, where the pause screen test looks for it.
engine::Button& buttonObject(const std::string& name, GameObject& parent, const std::string& caption = "") {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    auto& b = go.addComponent<engine::Button>();
    textObject("Text", &go).setText(caption);
    return b;
}

struct ClockCase {
    double seconds;
    const char* clock;
};

TEST(HudText, ClockPrintsHoursMinutesSecondsOfTheRoundedSpan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The span is rounded to milliseconds and then cut to whole seconds: 59.9 s is 59,900 ms and
    // prints 59, while 0.9995 s becomes 1,000 ms and prints 01. 3725 s is 3600 + 120 + 5. Values
    // that can't be held as a span print as zero.
    const ClockCase cases[] = {
        {3725.0, "01h 02m 05s"},  {59.9, "00h 00m 59s"},
        {0.0, "00h 00m 00s"},     {0.9995, "00h 00m 01s"}, // rounded to whole milliseconds first
        {86405.0, "00h 00m 05s"},                          // the hours wrap at a day
        {nan, "00h 00m 00s"},     {inf, "00h 00m 00s"},
        {-inf, "00h 00m 00s"},    {1e300, "00h 00m 00s"}, // more milliseconds than a time span holds
    };
    for (const ClockCase& c : cases) {
        EXPECT_EQ(hud::ClockText(c.seconds), c.clock) << c.seconds;
    }
    // The spaces and the closing colon belong to the riding clock's format; the killing clock has
    // no colon at the end.
    EXPECT_EQ(hud::RidingClockText(3725.0), "01: 02: 05:");
    EXPECT_EQ(hud::KillingClockText(3725.0), "01: 02: 05");
    EXPECT_EQ(hud::RewardText(1500), "$1500");
}

TEST(HudText, SensitivityHasOneDecimalRoundedHalfAwayFromZeroThenF) {
    // 2.25 is exact in binary and so a true tie: it must give 2.3, where rounding to even would
    // give 2.2. The negative case shows that ties move away from zero on both sides.
    const std::pair<float, const char*> cases[] = {
        {1.5f, "1.5f"}, {1.0f, "1.0f"}, {2.25f, "2.3f"}, {0.05f, "0.1f"}, {-2.25f, "-2.3f"}, {3.0f, "3.0f"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(hud::SensitivityText(value), text) << value;
    }
}

TEST(HudText, CodePointLengthNeverCutsACharacter) {
    // One character each of one, two, three and four bytes, starting at offsets 0, 1, 3 and 6. The
    // expected results are their byte lengths, and 0 at offset 10 marks the end.
    const std::string mixed = "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80";
    EXPECT_EQ(hud::CodePointLength(mixed, 0), 1u);
    EXPECT_EQ(hud::CodePointLength(mixed, 1), 2u);
    EXPECT_EQ(hud::CodePointLength(mixed, 3), 3u);
    EXPECT_EQ(hud::CodePointLength(mixed, 6), 4u);
    EXPECT_EQ(hud::CodePointLength(mixed, mixed.size()), 0u);
    // Broken input still yields a step of one, so a loop that adds up these lengths keeps moving
    // forward.
    EXPECT_EQ(hud::CodePointLength("\xE4\xBD", 0), 1u) << "a cut sequence steps one byte";
    EXPECT_EQ(hud::CodePointLength("\x80x", 0), 1u) << "a stray continuation byte steps one byte";
}

// Time scale, mission number and stored profile are shared by the whole process, so SetUp and
// TearDown bring them back to known values between tests.
class HudScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With the profile cleared, the HUD test can expect a starting balance of "$ 0".
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        engine::Time::setTimeScale(1.0f);
    }
    void TearDown() override {
        engine::Time::setTimeScale(1.0f);
        CustomGameManager::currentMissionNumber = 0;
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) {
            runtime.step(kFrame);
        }
    }
    engine::Runtime runtime;
};

TEST_F(HudScreensTest, HudTimersAndCountersShowTheirFormats) {
    auto& hud = GameObject::create("Hud").addComponent<UIGamePlayManager>();
    hud.CashTxt = &textObject("Cash");
    hud.TimerTxt = &textObject("Timer");
    hud._carRideTimeTxt = &textObject("CarTimer");
    hud.GangsterKillCountTxt = &textObject("Gangsters");
    hud.CiviliansKillCountTxt = &textObject("Civilians");
    runtime.step(kFrame);
    EXPECT_EQ(UIGamePlayManager::Instance.get(), &hud);
    EXPECT_EQ(hud.CashTxt->text(), "$ 0") << "start shows the game cash";

    hud.SetTimer(3725.0f);
    EXPECT_EQ(hud.TimerTxt->text(), "01h 02m 05s");
    hud.SetTimer(59.9f);
    EXPECT_EQ(hud.TimerTxt->text(), "00h 00m 59s");
    hud.UpdateTargetKillsCount(3, 5);
    EXPECT_EQ(hud.GangsterKillCountTxt->text(), "3/5");
    hud.UpdateCivilianKillsCount(7);
    EXPECT_EQ(hud.CiviliansKillCountTxt->text(), "7");
    hud.UpdateCollectedCash(250);
    EXPECT_EQ(hud.CashTxt->text(), "$ 250");

    // The fade runs on real time: it finishes while the game is paused too.
    for (float scale : {1.0f, 0.0f}) {
        // The first round leaves the text half faded, so its alpha goes back to 1 at once before
        // the fade is tried again.
        hud._carRideTimeTxt->crossFadeAlpha(1.0f, 0.0f, true);
        runtime.step(kFrame);
        engine::Time::setTimeScale(scale);
        // The text shows the difference of the two times: 100 - 40 = 60 s, one minute.
        hud.SetCarTimer(100.0f, 40.0f, false);
        EXPECT_EQ(hud._carRideTimeTxt->text(), "00h 01m 00s");
        // 62 frames are about 1.03 s, enough for the fade to settle at 0.5 whether or not game
        // time is running.
        frames(62);
        EXPECT_NEAR(hud._carRideTimeTxt->crossFadeAlphaValue(), 0.5f, 1e-4f) << "time scale " << scale;
        engine::Time::setTimeScale(1.0f);
    }

    // Missing texts are skipped.
    UIGamePlayManager bare;
    bare.SetTimer(1.0f);
    bare.SetBikeTimer(1.0f, 0.0f, true);
    bare.UpdatePoliceThreatStatus(2, 5);
}

TEST_F(HudScreensTest, MissionPanelFollowsTheMissionKind) {
    using GameDreln::LevelType;
    auto& hud = GameObject::create("Hud").addComponent<UIGamePlayManager>();
    // A panel's position in this list is the number used as shown in the cases below.
    std::vector<std::vector<engine::Ref<GameObject>>*> panels{
        &hud.OnCiviliansKillsMissionUI, &hud.OnGangsterKillsMissionUI, &hud.OnCarRidingMissionUI,
        &hud.OnBikeRidingMissionUI, &hud.OnBoxDelivery};
    for (std::size_t p = 0; p < panels.size(); ++p) {
        panels[p]->emplace_back(&GameObject::create("Panel" + std::to_string(p)));
    }
    auto& point = GameObject::create("Point").addComponent<MissionPoint>();
    struct Case {
        LevelType kind;
        std::size_t shown;
    };
    // Delivery and pick-and-drop missions share the box panel, so both expect index 4.
    const Case cases[] = {
        {LevelType::Ultimate_Killing, 0},
        {LevelType::Kill_Gangsters, 1},
        {LevelType::Vehicle_Steeling_Roaming, 2},
        {LevelType::Bike_Steeling_Roaming, 3},
        {LevelType::Box_Delivery, 4},
        {LevelType::Agent_PickDrop, 4},
    };
    for (const Case& c : cases) {
        for (auto* panel : panels) {
            // The panels are switched on before each case, so an inactive one must have been
            // hidden by the update.
            panel->front()->setActive(true);
        }
        point.typeOfLevel = c.kind;
        hud.UpdateMissionMainUI(point);
        // For Kill_Gangsters, panel 1 is shown and panel 4 stays on from before, while 0, 2 and 3
        // go off. For Box_Delivery panel 4 alone is left.
        for (std::size_t p = 0; p < panels.size(); ++p) {
            // A counted kind leaves the box panel as it was.
            const bool expected = p == c.shown || (p == 4 && c.shown != 4);
            EXPECT_EQ(panels[p]->front()->activeSelf(), expected)
                << static_cast<int>(c.kind) << " panel " << p;
        }
    }
    hud.ResetMissionUI();
    for (std::size_t p = 0; p < 4; ++p) {
        EXPECT_FALSE(panels[p]->front()->activeSelf());
    }
    EXPECT_TRUE(panels[4]->front()->activeSelf()) << "reset keeps the box panel";
}

TEST_F(HudScreensTest, CompletionScreenTypesWholeCharactersAndStopsWhenHidden) {
    GameObject& root = GameObject::create("Done");
    root.setActive(false);
    auto& screen = root.addComponent<UICompletedMission>();
    screen.objTxt = &textObject("Obj", &root);
    screen.descriptionTxt = &textObject("Description", &root);
    screen.rewardTxt = &textObject("Reward", &root);
    screen.AcceptBtn = &buttonObject("Accept", root);
    // Accept starts hidden, so finding it active later shows that the end of typing brought it up.
    screen.AcceptBtn->gameObject().setActive(false);
    root.setActive(true);
    runtime.step(kFrame);

    // Eight characters in 13 bytes: é takes two and each Chinese character three. A typewriter
    // that stepped by bytes would need more frames and show broken text on the way.
    const std::string description = "Café 你好!";
    screen.SetScreenAttributes("Deliver", description, 900);
    EXPECT_EQ(screen.objTxt->text(), "Deliver");
    EXPECT_EQ(screen.rewardTxt->text(), "900");
    std::vector<std::string> seen;
    // The limit of 20 frames ends the loop even if typing doesn't stop. The text is recorded
    // before each step, so the list's length is the number of frames spent typing.
    for (int k = 0; k < 20 && screen.typing(); ++k) {
        seen.push_back(screen.descriptionTxt->text());
        runtime.step(kFrame);
    }
    EXPECT_EQ(screen.descriptionTxt->text(), description);
    EXPECT_EQ(seen.size(), 8u) << "one character a frame";
    for (const std::string& part : seen) {
        EXPECT_TRUE(validUtf8(part)) << part;
        // A search backwards from position 0 can match there alone, so this tests that the part is
        // a beginning of the description.
        EXPECT_EQ(description.rfind(part, 0), 0u);
    }
    EXPECT_TRUE(screen.AcceptBtn->gameObject().activeSelf()) << "accept shows once typed";
    screen.AcceptBtn->onClick().invoke();
    EXPECT_FALSE(root.activeSelf()) << "accept hides the screen";

    // The second showing is cut off after one frame, with the long description unfinished. Hiding
    // must end the typing for good: showing the screen again doesn't pick it up.
    root.setActive(true);
    screen.SetScreenAttributes("Again", "A longer description", 1);
    runtime.step(kFrame);
    const std::string partial = screen.descriptionTxt->text();
    root.setActive(false);
    EXPECT_FALSE(screen.typing());
    root.setActive(true);
    frames(5);
    EXPECT_EQ(screen.descriptionTxt->text(), partial) << "a hidden screen's typewriter stays stopped";
}

TEST_F(HudScreensTest, PhoneCallTypesTheCallerThenTheReplyAndEitherButtonHangsUp) {
    // The call sits below a panel of its own, so hanging up can be checked on the parent as well.
    GameObject& panel = GameObject::create("CallerPanel");
    GameObject& root = GameObject::create("Call");
    root.transform().setParent(&panel.transform(), false);
    root.setActive(false);
    auto& call = root.addComponent<UICallerMission>();
    call.callerMessages = {"Meet me"};
    call.playerMessages = {"On my way", "Not now"};
    call.callerMsg = &textObject("Caller", &root);
    call.playerMsg = &textObject("Player", &root);
    // Old text from an earlier call, which must be gone as soon as this one is shown.
    call.playerMsg->setText("stale");
    call.yesBtn = &buttonObject("Yes", root);
    call.noBtn = &buttonObject("No", root);
    root.setActive(true);
    EXPECT_EQ(call.playerMsg->text(), "") << "cleared when shown";
    // One character at once and three more in three frames make the four letters of "Meet".
    frames(3);
    EXPECT_EQ(call.callerMsg->text(), "Meet") << "the first character at once, then one a frame";
    EXPECT_EQ(call.playerMsg->text(), "");
    // The caller's text needs three more characters, which leaves ample frames for the longer
    // reply of nine.
    frames(20);
    EXPECT_EQ(call.callerMsg->text(), "Meet me");
    const std::string reply = call.playerMsg->text();
    // Which of the two replies is typed isn't fixed, so either one passes, but it must be
    // complete.
    EXPECT_TRUE(reply == "On my way" || reply == "Not now") << reply;

    // Hidden mid-call, the typing stays where it was.
    root.setActive(false);
    root.setActive(true);
    frames(2);
    root.setActive(false);
    // The text is read after hiding and again five frames later, so the check holds wherever the
    // typing had got to.
    const std::string partial = call.callerMsg->text();
    frames(5);
    EXPECT_EQ(call.callerMsg->text(), partial);

    root.setActive(true);
    call.noBtn->onClick().invoke();
    EXPECT_FALSE(root.activeSelf());
    EXPECT_FALSE(panel.activeSelf()) << "the call's parent goes too";
}

TEST_F(HudScreensTest, PhoneCallWithoutMessagesTypesNothingAndWarnsOnce) {
    engine::LogCapture log;
    GameObject& root = GameObject::create("Call");
    root.setActive(false);
    // The reply text and both buttons are left unassigned too, so the screen has to cope without
    // them.
    auto& call = root.addComponent<UICallerMission>();
    call.callerMsg = &textObject("Caller", &root);
    root.setActive(true);
    frames(3);
    root.setActive(false);
    // A second showing finds the list just as empty, but the warning must not be repeated.
    root.setActive(true);
    frames(3);
    EXPECT_EQ(call.callerMsg->text(), "");
    EXPECT_EQ(log.count("UICallerMission: no caller messages"), 1);
}

TEST_F(HudScreensTest, DeathScreenOffersTheVideoForFiveSecondsThenThePayPanel) {
    GameObject& root = GameObject::create("Die");
    root.setActive(false);
    auto& screen = root.addComponent<UIPlayerDie>();
    screen.TimeTxt = &textObject("Time", &root);
    screen.descriptionTxt = &textObject("Description", &root);
    screen.fineTxt = &textObject("Fine", &root);
    // The two panels stand outside the root, so their active flags show what the screen did to
    // them.
    screen.WatchVideoPanel = &GameObject::create("Video");
    screen.PayCashPanel = &GameObject::create("Pay");
    screen.WatchVideoPanel->setActive(false);
    screen.PayCashPanel->setActive(false);
    screen.WatchVideoBtn = &buttonObject("Watch", root);
    screen.PayFineBtn = &buttonObject("PayFine", root);
    root.setActive(true);
    EXPECT_TRUE(screen.WatchVideoPanel->activeSelf());

    // 240 frames are four of the five seconds, so the clock reads one second and the video is
    // still on offer.
    frames(60 * 4);
    EXPECT_TRUE(screen.WatchVideoPanel->activeSelf());
    EXPECT_FALSE(screen.PayCashPanel->activeSelf());
    EXPECT_EQ(screen.TimeTxt->text(), "00h 00m 01s");
    // Together with the first 240 frames this makes 310, about 5.17 s, just past the deadline.
    frames(70);
    EXPECT_TRUE(screen.timeIsUp());
    EXPECT_FALSE(screen.WatchVideoPanel->activeSelf());
    EXPECT_TRUE(screen.PayCashPanel->activeSelf());
    EXPECT_EQ(screen.TimeTxt->text(), "00h 00m 00s");
    // Another second must not carry the remaining time below zero, in the text or in timeToPay.
    frames(60);
    EXPECT_EQ(screen.TimeTxt->text(), "00h 00m 00s") << "the timer stays at zero";
    EXPECT_FLOAT_EQ(screen.timeToPay, 0.0f);

    // No ads manager: the video button does nothing, cash included.
    const int before = EventHandlers::getTotalCash();
    screen.WatchVideoBtn->onClick().invoke();
    EXPECT_EQ(EventHandlers::getTotalCash(), before);
    // No check follows: the click has to return in a test that sets up no game manager.
    screen.PayFineBtn->onClick().invoke();
}

TEST_F(HudScreensTest, PauseScreenSliderAndLeavingKeepTheSceneBindings) {
    GameObject& root = GameObject::create("Pause");
    auto& screen = root.addComponent<UIPauseGame>();
    screen.TitleTxt = &textObject("Title", &root);
    screen.DescriptionTxt = &textObject("Description", &root);
    screen.SensTxt = &textObject("Sens", &root);
    // These captions differ from Home and Resume, so the later checks show that LeaveThisMission
    // replaced them.
    screen.YesBtn = &buttonObject("Yes", root, "Quit");
    screen.NoBtn = &buttonObject("No", root, "Stay");
    int wentHome = 0;
    // A persistent listener stands for a binding made in the scene. Rebinding the button drops
    // listeners added by code but must keep this one.
    screen.YesBtn->onClick().addPersistentListener([&wentHome] { ++wentHome; }, "CustomGameManager.HOme");
    screen.YesBtn->onClick().addListener([] { FAIL() << "code listeners are dropped by the rebinding"; });

    screen.UpdateSensTxt(1.5f);
    EXPECT_EQ(screen.SensTxt->text(), "1.5f");
    EXPECT_FLOAT_EQ(screen.SensValue, 1.5f);
    // The slider's value also goes to the stored profile, not just to the label and the field.
    EXPECT_FLOAT_EQ(ProfileStore::instance().readFloat("MouseSensitivity"), 1.5f);

    screen.LeaveThisMission();
    const auto caption = [](engine::Button& b) {
        return b.transform().getChild(0)->gameObject().getComponent<engine::Text>()->text();
    };
    EXPECT_EQ(caption(*screen.YesBtn), "Home");
    EXPECT_EQ(caption(*screen.NoBtn), "Resume");
    EXPECT_EQ(screen.TitleTxt->text(), "Pause");
    EXPECT_EQ(screen.DescriptionTxt->text(), "Do you resume the Game?");

    // Time is stopped first, as it is in a paused game, so the scale of 1 found after the click
    // comes from hiding the screen.
    engine::Time::setTimeScale(0.0f);
    screen.YesBtn->onClick().invoke();
    EXPECT_EQ(wentHome, 1) << "the scene's Home binding still goes home";
    EXPECT_FALSE(root.activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "hiding the pause screen resumes time";
}

TEST_F(HudScreensTest, ObjectiveShowsTheFixedSentenceUntilTheMissionIsAccepted) {
    auto& manager = GameObject::create("GameManager").addComponent<CustomGameManager>();
    // Every mission pays the same 700, so the reward check doesn't depend on which entry is read.
    manager.MissionCash.assign(CustomGameManager::kMissionCount, 700);
    CustomGameManager::currentMissionNumber = 2;
    runtime.step(kFrame);

    GameObject& root = GameObject::create("Objective");
    root.setActive(false);
    auto& objective = root.addComponent<ShowObjective>();
    objective.myText = &textObject("Text", &root);
    objective.rewardText = &textObject("Reward", &root);
    objective.message = {"zero", "one", "two"};

    root.setActive(true);
    EXPECT_EQ(objective.myText->text(), ShowObjective::kNoMission);
    // The sentence is there as soon as the screen is shown, while the reward is checked after one
    // frame.
    runtime.step(kFrame);
    EXPECT_EQ(objective.rewardText->text(), "$700");

    // The sentence is chosen when the screen is shown, so it is hidden and shown again to take up
    // the accepted mission.
    root.setActive(false);
    manager.isMissionStart = true;
    root.setActive(true);
    EXPECT_EQ(objective.myText->text(), "two");

    // A message list without this mission: nothing shown, one warning.
    engine::LogCapture log;
    root.setActive(false);
    // The text is emptied by hand, since "two" from the showing before would otherwise hide
    // whether anything new was written.
    objective.myText->setText("");
    // The list has three messages, so mission 5 lies past its end.
    CustomGameManager::currentMissionNumber = 5;
    root.setActive(true);
    EXPECT_EQ(objective.myText->text(), "");
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(HudScreensTest, PlayingTextTypesTheMissionBriefingAndAppendsWhenShownAgain) {
    CustomGameManager::currentMissionNumber = 1;
    GameObject& root = GameObject::create("Briefing");
    root.setActive(false);
    auto& briefing = root.addComponent<PlayingText>();
    briefing.myText = &textObject("Text", &root);
    // Mission 1 picks the second entry, whose characters take two and three bytes.
    briefing.message = {"no", "é你"};
    engine::LogCapture log;
    root.setActive(true);
    EXPECT_EQ(log.count("TypeText Called"), 1);
    // Three frames are 0.05 s, less than a tenth of a second, so the first character alone has
    // appeared.
    frames(3);
    EXPECT_EQ(briefing.myText->text(), "é") << "one character every tenth of a second";
    // 13 frames in all are about 0.22 s, past the 0.1 s at which the second character is due.
    frames(10);
    EXPECT_EQ(briefing.myText->text(), "é你");
    root.setActive(false);
    root.setActive(true);
    frames(20);
    // The typed text is kept while the screen is hidden, so the second showing adds the briefing
    // to the first instead of starting afresh.
    EXPECT_EQ(briefing.typed(), "é你é你");
}

} // namespace
} // namespace kex
