/*
 * Checks a police threat meter: how threat levels set the bar's target and start the siren, how
 * both animate over frames, and how the fine pop-up charges the stored cash. Enabling the meter's
 * object hides the pop-up and binds the buttons, and disabling it clears the threat state, so the
 * tests toggle the object to get a fresh meter. The cash lives in the global profile store, which
 * is cleared before each test.
 */
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "missions/police_fine.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

/// The meter with its bar, icon, pop-up and three buttons, wired as the HUD does.
class PoliceFineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        meter = &GameObject::create("PoliceFine");
        // The object stays inactive while the fields are filled in, so the meter is first enabled
        // with its images, panel and buttons in place.
        meter->setActive(false);
        fine = &meter->addComponent<PoliceFine>();
        fine->iconPolice = &GameObject::create("Icon").addComponent<engine::Image>();
        fine->ThreatLevelFiller = &GameObject::create("Bar").addComponent<engine::Image>();
        fine->ThreatLevelFiller->setFillAmount(0.0f);
        fine->finePanel = &GameObject::create("FinePanel");
        fine->payingFineBtn = &GameObject::create("Pay").addComponent<engine::Button>();
        fine->watchVideoBtn = &GameObject::create("Video").addComponent<engine::Button>();
        fine->closeBtn = &GameObject::create("Close").addComponent<engine::Button>();
        // Added before the meter is enabled; a count that stays at zero later shows that enabling
        // replaced this listener.
        fine->payingFineBtn->onClick().addListener([this] { ++strayClicks; });
        meter->setActive(true);
        runtime.step(kFrame);
    }

    static void setStoreCash(int cash) { ProfileStore::instance().writeInt(ProfileKeys::kTotalCash, cash); }
    static int storeCash() { return ProfileStore::instance().readInt(ProfileKeys::kTotalCash); }

    engine::Runtime runtime;
    GameObject* meter{nullptr};
    PoliceFine* fine{nullptr};
    int strayClicks{0};
};

TEST_F(PoliceFineTest, ThreatLevelsFillTheBarAndOnlyTheMaximumSoundsTheSiren) {
    struct Case {
        std::initializer_list<int> levels;
        int maxLevel;
        float fill;
        bool siren;
        std::size_t warnings;
    };
    // The siren starts once a level reaches the maximum, even an odd one: 0 reaches -1 in the last
    // row. The fill is not capped, so 4 of 3 gives 4/3. Order matters, because the last row relies
    // on the warning already given in the row before.
    const Case cases[] = {
        {{2}, 3, 2.0f / 3.0f, false, 0},
        {{3, 1}, 3, 1.0f / 3.0f, true, 0}, // a lower level never ends the siren
        {{4}, 3, 4.0f / 3.0f, true, 0},
        {{1, 2}, 0, 1.0f, true, 1}, // nothing to divide by: any threat fills, one warning
        {{0}, -1, 0.0f, true, 0},   // no threat, no fill; this meter has warned already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxLevel) + " / " + std::to_string(*c.levels.begin()));
        meter->setActive(false); // resets the meter
        meter->setActive(true);
        fine->maxThreatLevel = c.maxLevel;
        engine::LogCapture log;
        for (int level : c.levels) {
            fine->setThreatLevel(level);
        }
        EXPECT_TRUE(fine->OnActive);
        EXPECT_FLOAT_EQ(fine->threatFill(), c.fill);
        EXPECT_EQ(fine->OnSiren, c.siren);
        EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), c.warnings);
    }
}

TEST_F(PoliceFineTest, BarMovesAtOnePerSecondAndTheSirenBlinksRedAndBlue) {
    fine->setThreatLevel(2);
    EXPECT_EQ(fine->iconPolice->color(), engine::Color::white());
    runtime.runFor(0.5f, kFrame);
    // From empty, half a second at 1 per second gives 0.5; the tolerance of 0.02 is a little over
    // one frame's 1/60. After a full second the bar has stopped at its target of 2/3.
    EXPECT_NEAR(fine->ThreatLevelFiller->fillAmount(), 0.5f, 0.02f);
    runtime.runFor(0.5f, kFrame);
    EXPECT_NEAR(fine->ThreatLevelFiller->fillAmount(), 2.0f / 3.0f, 1e-5f);
    EXPECT_EQ(fine->iconPolice->color(), engine::Color::white()) << "no blink below the maximum";

    // Level 3 starts the siren, then level 1 lowers only the bar's target, so the icon must blink
    // while the bar falls from 2/3 to 1/3.
    fine->setThreatLevel(3);
    fine->setThreatLevel(1);
    bool red = false;
    bool blue = false;
    for (int i = 0; i < 4 * 60; ++i) {
        runtime.step(kFrame);
        const engine::Color c = fine->iconPolice->color();
        EXPECT_EQ(c, fine->ThreatColorBlink);
        red = red || c == engine::Color::red();
        blue = blue || c == engine::Color::blue();
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue) << "fully blue for half of each cycle";
    EXPECT_NEAR(fine->ThreatLevelFiller->fillAmount(), 1.0f / 3.0f, 1e-5f) << "the bar falls back";

    meter->setActive(false);
    EXPECT_FALSE(fine->OnSiren);
    EXPECT_FALSE(fine->OnActive);
    EXPECT_EQ(fine->maxThreatLevel, 3);
    EXPECT_EQ(fine->threatFill(), 0.0f);
}

TEST_F(PoliceFineTest, FineIsPaidFromStoreCashOnlyWhenThereIsEnough) {
    EXPECT_FALSE(fine->finePanel->activeSelf()) << "hidden when enabled";
    fine->finePanel->setActive(true);
    // One below the price: the payment is refused and changes nothing. With exactly 250 it
    // succeeds, leaves 0 and turns the whole meter off.
    setStoreCash(249);
    fine->payingFineBtn->onClick().invoke();
    EXPECT_EQ(strayClicks, 0) << "the button was rebound";
    EXPECT_EQ(storeCash(), 249);
    EXPECT_TRUE(meter->activeSelf());
    EXPECT_TRUE(fine->finePanel->activeSelf());
    setStoreCash(250);
    fine->payingFineBtn->onClick().invoke();
    EXPECT_EQ(storeCash(), 0);
    EXPECT_FALSE(meter->activeSelf());

    // Paying switched the meter off, so it is enabled again, which hides the pop-up; hence the
    // panel is shown by hand.
    meter->setActive(true);
    fine->finePanel->setActive(true);
    fine->watchVideoBtn->onClick().invoke(); // no ads manager: no video, no cash
    EXPECT_EQ(storeCash(), 0);
    fine->closeBtn->onClick().invoke();
    EXPECT_FALSE(fine->finePanel->activeSelf());
}

} // namespace
} // namespace kex
