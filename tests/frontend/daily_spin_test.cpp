/*
 * Exercises the daily spin from the stored profile up to the prize. A DailySpinManager decides on
 * creation whether a spin is available, from the profile's DailyLogin keys and the wall clock, so
 * each test prepares both before it makes one. DailyBonusController turns the wheel on a button
 * press, grants the drawn prize when the turn ends and leaves the day marked as claimed. The last
 * tests check ProbabilityController by itself: how a draw maps to an index, which lists it
 * refuses, and how often each entry comes up.
 */
#include "frontend/daily_bonus_controller.hpp"
#include "frontend/daily_spin_manager.hpp"
#include "frontend/probability_controller.hpp"
#include "game/base/event_handlers.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/wall_clock.hpp"
#include "support/scoped_zone.hpp"
#include "support/ui_scene.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kex {
namespace {

using namespace std::chrono;
using engine::WallClock;
using TimePoint = WallClock::TimePoint;

// 09:00 UTC on 15 June 2026. A fixed time lets the tests compare stored times exactly.
const TimePoint kNow = time_point_cast<microseconds>(sys_days{year{2026} / 6 / 15}) + hours{9};

class DailySpinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is a single shared instance, so keys left by an earlier test would otherwise
        // decide the outcome of the next one.
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        WallClock::set(kNow);
    }
    // The clock setting is global as well: without this, later tests would run at the fixed time.
    void TearDown() override { WallClock::useSystem(); }

    /// A manager made the way a scene makes it: created, so it checks the day at once.
    DailySpinManager& createManager() {
        // The day check happens in here, so the profile, the clock and any LogCapture have to be
        // set up before the call. The callers also have an engine::Runtime alive by then.
        return engine::GameObject::create("DailySpin").addComponent<DailySpinManager>();
    }

    ProfileStore& store = ProfileStore::instance();
};

// The table shows three rules. A day counts from 24 hours on. An unclaimed day stays the current
// one and is offered, while a claimed day moves on by one, however many have passed, and restarts
// the timer. A stored time that is missing, unreadable, out of range or in the future is replaced
// by now, with one warning and no spin yet.
TEST_F(DailySpinTest, DayCheckOnTheSettableClock) {
    enum class Stored : std::uint8_t { NotStarted, At, Missing, Garbage, OutOfRange };
    struct Case {
        const char* why;
        Stored stored;
        microseconds age; ///< now minus the stored time, for Stored::At
        bool claimed;
        bool available;
        int day;
        bool timeIsNow; ///< the reference time was (re)written as now
        int warnings;
    };
    const Case cases[] = {
        {"first run starts the timer", Stored::NotStarted, {}, false, true, 1, true, 0},
        {"23 h 59 min: no change", Stored::At, hours{23} + minutes{59}, false, false, 1, false, 0},
        {"a day, unclaimed: available", Stored::At, hours{24}, false, true, 1, false, 0},
        {"a day, claimed: next day", Stored::At, hours{24}, true, false, 2, true, 0},
        {"three days, claimed: one day on", Stored::At, hours{72}, true, false, 2, true, 0},
        {"started without a time", Stored::Missing, {}, false, false, 1, true, 1},
        {"a time that is no number", Stored::Garbage, {}, false, false, 1, true, 1},
        {"a number past year 9999", Stored::OutOfRange, {}, false, false, 1, true, 1},
        {"a time in the future", Stored::At, -hours{30}, false, false, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Runtime runtime;
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        WallClock::set(kNow);
        // Worked out for each case but stored only for Stored::At. A negative age lies ahead: -30
        // hours gives a time 30 hours after now.
        const std::string storedTime = WallClock::encode(kNow - c.age);
        if (c.stored != Stored::NotStarted) {
            store.writeInt("DailyLoginStarted", 1);
        }
        if (c.stored == Stored::At) {
            store.writeString("DailyLoginTime", storedTime);
        } else if (c.stored == Stored::Garbage) {
            store.writeString("DailyLoginTime", "yesterday");
        } else if (c.stored == Stored::OutOfRange) {
            // The number still fits a signed 64-bit integer, so this case tests the range of the
            // date rather than integer overflow.
            store.writeString("DailyLoginTime", "9000000000000000000");
        }
        if (c.claimed) {
            store.writeInt("DailyLoginDay1isClaimed", 1);
        }

        engine::LogCapture log;
        const DailySpinManager& manager = createManager();
        EXPECT_EQ(manager.isSpinAvailable, c.available);
        EXPECT_EQ(manager.currentDay, c.day);
        // The default of 1 stands in for a missing key, so this does not require day 1 to have
        // been written.
        EXPECT_EQ(store.readInt("DailyLoginDay", 1), c.day);
        EXPECT_EQ(store.readInt("DailyLoginStarted"), 1);
        EXPECT_EQ(store.readString("DailyLoginTime"), c.timeIsNow ? WallClock::encode(kNow) : storedTime);
        EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), static_cast<std::size_t>(c.warnings));
        // Moving on to day 2 must not erase the record that day 1 was claimed.
        if (c.claimed) {
            EXPECT_EQ(store.readInt("DailyLoginDay1isClaimed"), 1);
        }

        // Whatever happened, the spin comes back a day later: nothing locks it for good.
        WallClock::advance(hours{24});
        // A second manager reads what the first one left behind. In the 23 h 59 min case the
        // stored time is now 47 h 59 min old; in the repaired cases it is exactly 24 hours old,
        // which is enough.
        EXPECT_TRUE(createManager().isSpinAvailable);
    }
}

TEST_F(DailySpinTest, ADayIs24RealHoursAcrossADaylightSavingChange) {
    const test::ScopedZone zone("Europe/Berlin");
    // Saturday 12:00 local winter time; the clocks go forward in the night to Sunday.
    const TimePoint saturdayNoon = time_point_cast<microseconds>(sys_days{year{2026} / 3 / 28}) + hours{11};
    struct Case {
        microseconds later;
        bool available;
        const char* why;
    };
    const Case cases[] = {
        {hours{23}, false, "Sunday 12:00 local is only 23 hours later"},
        {hours{24}, true, "Sunday 13:00 local is a day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Runtime runtime;
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        store.writeInt("DailyLoginStarted", 1);
        store.writeString("DailyLoginTime", WallClock::encode(saturdayNoon));
        WallClock::set(saturdayNoon + c.later);
        EXPECT_EQ(createManager().isSpinAvailable, c.available);
    }
}

TEST_F(DailySpinTest, ClaimingTheBonusWritesTheDaysFlagAndEndsTheSpin) {
    engine::Runtime runtime;
    // Only the day is stored, not DailyLoginStarted, so the manager takes the first-run path: it
    // keeps day 3, offers the spin and starts the timer at now. That fresh time is why the second
    // manager below finds no new day.
    store.writeInt("DailyLoginDay", 3);
    DailySpinManager& manager = createManager();
    ASSERT_TRUE(manager.isSpinAvailable);
    manager.consumeTodaysBonus();
    EXPECT_FALSE(manager.isSpinAvailable);
    EXPECT_TRUE(manager.isClaimed);
    EXPECT_EQ(store.readInt("DailyLoginDay3isClaimed"), 1);
    EXPECT_FALSE(createManager().isSpinAvailable) << "a new manager the same day offers nothing";
}

/// A wheel of eight entries on a fresh profile; the entry `winner` takes every draw.
struct Wheel : kextest::UiWorld {
    // The members below are initialised before this body runs, in the order they are declared: the
    // object first, then the manager, button and controller placed on or under it. The pointers
    // are set before the first frame is stepped, so the controller already has them in that frame.
    explicit Wheel(int winner) {
        const char* names[] = {"100", "200", "2 grenades", "300", "400", "500", "3 grenades", "1000"};
        for (int i = 0; i < 8; ++i) {
            // Entry i sits at 45 * i degrees, and its number i also picks its prize from the list
            // below, so both lists must keep the same order.
            wheel.BonusItems.push_back(
                {names[i], i, i == winner ? 100.0f : 0.0f, 45.0f * static_cast<float>(i)});
        }
        wheel.prizes = {{BonusPrizeKind::StoreCash, 100}, {BonusPrizeKind::StoreCash, 200},
                        {BonusPrizeKind::Grenades, 2},    {BonusPrizeKind::StoreCash, 300},
                        {BonusPrizeKind::StoreCash, 400}, {BonusPrizeKind::StoreCash, 500},
                        {BonusPrizeKind::Grenades, 3},    {BonusPrizeKind::StoreCash, 1000}};
        wheel.Arrow = &engine::RectTransform::of(element("Arrow", canvas, {0, 0}, {20, 200}));
        wheel.spinButton = &button;
        wheel.spinManager = &manager;
        runtime.step(kFrame);
    }
    void seconds(float s) {
        // Steps whole frames until their sum reaches s, so a span that is not a multiple of kFrame
        // runs slightly long.
        for (float t = 0; t < s; t += kFrame) {
            runtime.step(kFrame);
        }
    }
    engine::GameObject& wheelObject = element("Wheel", canvas, {0, 0}, {600, 600});
    DailySpinManager& manager = wheelObject.addComponent<DailySpinManager>();
    engine::Button& button =
        element("Spin", wheelObject, {0, -350}, {200, 80}).addComponent<engine::Button>();
    DailyBonusController& wheel = wheelObject.addComponent<DailyBonusController>();
};

TEST_F(DailySpinTest, OneSpinADayTurnsToTheDrawnEntryAndGrantsItsPrizeOnce) {
    struct Case {
        int winner;
        int cash;     ///< store cash after the spin (600 on a fresh profile)
        int grenades; ///< "Grenades" after the spin
    };
    // Starting from 600 cash, entry 1 adds 200 for 800, entry 6 gives 3 grenades and leaves the
    // cash alone, and entry 7 adds 1000 for 1600.
    for (const Case c : {Case{1, 800, 0}, Case{6, 600, 3}, Case{7, 1600, 0}}) {
        SCOPED_TRACE(c.winner);
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        // Built after the profile is cleared, because its manager checks the day as soon as it is
        // created.
        Wheel w(c.winner);
        ASSERT_TRUE(w.manager.isSpinAvailable) << "a fresh profile may spin";
        const int cashBefore = EventHandlers::getTotalCash();
        ASSERT_EQ(cashBefore, 600);
        EXPECT_TRUE(w.button.interactable());
        w.button.click();
        EXPECT_TRUE(w.wheel.isSpinning());
        // The winner is already fixed at the press; the turn only shows it.
        EXPECT_EQ(w.wheel.BonusGanado, c.winner);
        w.button.click(); // a second press while turning changes nothing
        w.seconds(1.0f);
        EXPECT_EQ(EventHandlers::getTotalCash(), cashBefore) << "nothing is granted while turning";
        w.seconds(4.0f);
        EXPECT_FALSE(w.wheel.isSpinning());
        // Adding 360 before fmod brings a negative angle into 0 to 360: -45 becomes 315, the place
        // of entry 7. No case uses entry 0, whose angle could read as just under 360 and miss the
        // comparison with 0.
        const float z = std::fmod(w.wheel.Arrow->transform().localEulerAngles().z + 360.0f, 360.0f);
        EXPECT_NEAR(std::fmod(z, 360.0f), 45.0f * static_cast<float>(c.winner), 0.1f);
        EXPECT_EQ(EventHandlers::getTotalCash(), c.cash);
        EXPECT_EQ(store.readInt("Grenades"), c.grenades);
        EXPECT_EQ(store.readInt("DailyLoginDay1isClaimed"), 1);
        EXPECT_FALSE(w.button.interactable());
        w.button.click();
        w.seconds(5.0f);
        EXPECT_EQ(EventHandlers::getTotalCash(), c.cash) << "one prize a day";
    }
}

TEST(ProbabilityController, DrawWalksTheListRelativeToItsTotal) {
    const std::array<float, 2> p{0.5f, 0.3f};
    struct Case {
        float draw;
        int index;
    };
    // The total is 0.8, so a draw is scaled by it before the walk: 0.7 becomes 0.56, past the
    // first 0.5, and gives index 1. A draw of 0.5 / 0.8 lands on the boundary and still belongs to
    // entry 0, and 1.0 must not run off the end.
    for (const Case c : {Case{0.0f, 0}, Case{0.5f / 0.8f, 0}, Case{0.7f, 1}, Case{1.0f, 1}}) {
        EXPECT_EQ(ProbabilityController::GetRandom(p, c.draw), c.index) << c.draw;
    }
}

TEST(ProbabilityController, ListsAddingUpToAHundredPercentNeverFail) {
    const std::vector<std::vector<float>> lists = {
        std::vector<float>(10, 0.1f),
        {0.3f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.05f, 0.05f},
    };
    for (const auto& list : lists) {
        float total = 0.0f;
        for (const float p : list) {
            total += p;
        }
        // Guards the test itself: if the sum did not exceed 1, the lists would no longer show that
        // a small rounding excess is accepted.
        EXPECT_GT(total, 1.0f) << "the float sum rounds above 1";
        engine::LogCapture log;
        for (const float draw : {0.0f, 0.5f, 1.0f}) {
            const int index = ProbabilityController::GetRandom(list, draw);
            EXPECT_GE(index, 0);
            EXPECT_LT(index, static_cast<int>(list.size()));
        }
        EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
    }
}

TEST(ProbabilityController, RefusesListsThatGiveNoChoice) {
    struct Case {
        std::vector<float> list;
        const char* message;
    };
    // The first list adds up to 1.1, beyond any rounding excess. The one with -0.1 totals only
    // 0.4, so the sum alone would not give it away. NaN compares false with everything, so a plain
    // "less than 0" check would let it through.
    const Case cases[] = {
        {{0.6f, 0.5f}, "Overall probability is greater than 1"},
        {{}, "Probability list is empty"},
        {{0.5f, -0.1f}, "Probability must be a finite number of 0 or more"},
        {{0.5f, std::numeric_limits<float>::quiet_NaN()}, "Probability must be a finite number of 0 or more"},
        {{std::numeric_limits<float>::infinity()}, "Probability must be a finite number of 0 or more"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(ProbabilityController::GetRandom(c.list, 0.5f), -1);
        EXPECT_EQ(log.count(c.message), 1) << c.message;
    }
}

// ChoiceRandom sorts the caller's list in place, and the index it returns refers to the sorted
// order. Keeping ties in order matters for the count: if tieA and tieB swapped between calls, one
// slot of hits would mix the two.
TEST(ProbabilityController, ChoiceRandomSortsLargestFirstKeepingTiesAndMatchesTheOdds) {
    std::vector<BonusItem> items = {{"small", 1, 10.0f, 0.0f},
                                    {"tieA", 2, 20.0f, 45.0f},
                                    {"big", 3, 50.0f, 90.0f},
                                    {"tieB", 4, 20.0f, 135.0f}};
    // A fixed seed makes the 10000 draws repeatable. For a 50 percent entry the standard deviation
    // is about 0.5 points, so the tolerance of 2 points below leaves ample room.
    engine::Random::initState(7);
    std::array<int, 4> hits{};
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        const int index = ProbabilityController::ChoiceRandom(items);
        // Has to stop the test before the cast below, where -1 would become a huge index.
        ASSERT_GE(index, 0);
        ++hits[static_cast<std::size_t>(index)];
    }
    ASSERT_EQ(items[0].name, "big");
    EXPECT_EQ(items[1].name, "tieA");
    EXPECT_EQ(items[2].name, "tieB");
    EXPECT_EQ(items[3].name, "small");
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_NEAR(100.0 * hits[i] / kDraws, items[i].ProbabilityPercent, 2.0) << items[i].name;
    }
}

} // namespace
} // namespace kex
