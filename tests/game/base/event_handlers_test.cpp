/*
 * Checks the static functions of EventHandlers: an update changes a value and raises an event that
 * carries the new total, and the first read of cash or a statistic writes its starting value. The
 * profile and the subscriber lists belong to the process and not to one test, so the fixture
 * clears the profile before each test and the five events after it. Stored totals are checked by
 * reading the profile directly, because getTotalCash itself fills in a missing key.
 */
#include "game/base/event_handlers.hpp"
#include "game/base/profile_store.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kex {
namespace {

class EventHandlersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done); }
    // Subscribers in these tests capture local variables by reference. One left behind would write
    // to variables that no longer exist when a later test raises the event.
    void TearDown() override {
        EventHandlers::OnCashUpdated.clear();
        EventHandlers::OnPlayerChanged.clear();
        EventHandlers::OnGameTimeUpdated.clear();
        EventHandlers::OnKillsUpdatedCivilians.clear();
        EventHandlers::OnKillsUpdatedGangster.clear();
    }
    ProfileStore& store = ProfileStore::instance();
};

TEST_F(EventHandlersTest, StoreCashStartsAt600OnlyThroughItsAccessor) {
    EXPECT_EQ(store.readInt("TotalCash"), 0) << "a direct read before the accessor sees nothing";
    EXPECT_FALSE(store.hasKey("TotalCash"));
    EXPECT_EQ(EventHandlers::getTotalCash(), 600);
    EXPECT_EQ(store.readInt("TotalCash"), 600) << "the accessor stores what it gave";
    // A stored 0 is a present key: a player who has spent everything must not be given another
    // 600.
    store.writeInt("TotalCash", 0);
    EXPECT_EQ(EventHandlers::getTotalCash(), 0) << "only an absent key is topped up";
}

TEST_F(EventHandlersTest, UpdateCashClampsAtZeroAndReportsTheStoredValue) {
    struct Case {
        int stored;
        int value;
        int expected;
        const char* why;
    };
    // 600 - 1000 would give -400 and is stored as 0, and the maximum plus 1 would overflow an int.
    // The smallest int is a debit whose sign cannot be flipped, because its positive counterpart
    // does not fit in an int.
    const Case cases[] = {
        {600, -1000, 0, "spending more than there is leaves 0"},
        {600, -600, 0, "spending all of it"},
        {600, 150, 750, "earning"},
        {std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max(), "a full purse stays full"},
        {10, std::numeric_limits<int>::min(), 0, "the largest debit"},
    };
    std::vector<int> reported;
    const int id = EventHandlers::OnCashUpdated.add([&](int cash) { reported.push_back(cash); });
    for (const Case& c : cases) {
        reported.clear();
        store.writeInt("TotalCash", c.stored);
        EventHandlers::updateCash(c.value);
        EXPECT_EQ(store.readInt("TotalCash"), c.expected) << c.why;
        // Comparing with a vector of one element also shows that the event was raised exactly
        // once. It is raised with the clamped amount, and even when the stored cash did not
        // change, as with the full purse.
        EXPECT_EQ(reported, std::vector<int>{c.expected}) << c.why;
    }
    EXPECT_TRUE(EventHandlers::OnCashUpdated.remove(id));
    // The second removal finds no such id and answers false without disturbing the list.
    EXPECT_FALSE(EventHandlers::OnCashUpdated.remove(id));
    reported.clear();
    EventHandlers::updateCash(1);
    EXPECT_TRUE(reported.empty()) << "a removed subscriber hears nothing";
}

TEST_F(EventHandlersTest, KillCountersSaturateInsteadOfWrappingAround) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int stored;
        int kills;
        int expected;
        const char* why;
    };
    // kMax - 1 plus 5 would pass the top by 4 and is held at kMax. The case at kMin adds a
    // negative number, so the lower end has to hold as well.
    const Case cases[] = {
        {kMax, 1, kMax, "a full counter stays full"},
        {kMax - 1, 5, kMax, "a counter near the top stops at it"},
        {kMin, -1, kMin, "a counter a tool set to the bottom stays there"},
        {3, 2, 5, "ordinary kills add up"},
    };
    // Pairs each profile key with the function that updates it, so both counters run through the
    // same cases.
    const std::array<std::pair<const char*, std::function<void(int)>>, 2> counters{{
        {"Kills_Civilians", [](int k) { EventHandlers::UpdateCivilianKills(k); }},
        {"Kills_Gangster", [](int k) { EventHandlers::UpdateGangsterKills(k); }},
    }};
    for (const auto& [key, update] : counters) {
        for (const Case& c : cases) {
            store.writeInt(key, c.stored);
            update(c.kills);
            EXPECT_EQ(store.readInt(key), c.expected) << key << ": " << c.why;
        }
    }
}

TEST_F(EventHandlersTest, StatisticsAreWrittenWhenFirstReadAndRaiseTheirTotals) {
    EXPECT_FALSE(store.hasKey("GameTime"));
    EXPECT_EQ(EventHandlers::getGameTime(), 0.0f);
    EXPECT_TRUE(store.hasKey("GameTime"));
    EXPECT_EQ(EventHandlers::getCiviliansKills(), 0);
    EXPECT_EQ(EventHandlers::getGangsterKills(), 0);
    EXPECT_TRUE(store.hasKey("Kills_Civilians"));
    EXPECT_TRUE(store.hasKey("Kills_Gangster"));

    // One list for four events also records the order in which they were raised across events.
    std::vector<std::string> heard;
    EventHandlers::OnGameTimeUpdated.add([&](float t) { heard.push_back("time " + std::to_string(t)); });
    EventHandlers::OnKillsUpdatedCivilians.add([&](int k) { heard.push_back("civ " + std::to_string(k)); });
    EventHandlers::OnKillsUpdatedGangster.add([&](int k) { heard.push_back("gang " + std::to_string(k)); });
    EventHandlers::OnPlayerChanged.add([&](const std::string& p) { heard.push_back("player " + p); });
    EventHandlers::UpdateGameTime(1.5f);
    EventHandlers::UpdateGameTime(2.0f);
    EventHandlers::UpdateCivilianKills(2);
    EventHandlers::UpdateCivilianKills(1);
    EventHandlers::UpdateGangsterKills(4);
    EventHandlers::updatePlayer("Rider");
    // The events carry the running total and not the increment: 1.5 and then 1.5 + 2.0 = 3.5 for
    // time, 2 and then 2 + 1 = 3 for civilians.
    EXPECT_EQ(heard, (std::vector<std::string>{"time " + std::to_string(1.5f), "time " + std::to_string(3.5f),
                                               "civ 2", "civ 3", "gang 4", "player Rider"}));
    EXPECT_EQ(EventHandlers::getPlayerSelected(), "Rider");
    // 1.5, 2.0 and 3.5 are exact in binary, so the sum can be compared without a tolerance.
    EXPECT_EQ(store.readFloat("GameTime"), 3.5f);
}

TEST_F(EventHandlersTest, SubscribersMayLeaveWhileTheEventRuns) {
    std::vector<std::string> calls;
    // Both ids are captured by reference, since the first handler is added before second has its
    // value and reads it only when the event runs.
    int second = 0;
    int first = 0;
    first = EventHandlers::OnCashUpdated.add([&](int) {
        calls.emplace_back("first");
        // A screen hidden by the first subscriber unsubscribes another: it must not be called any more.
        EventHandlers::OnCashUpdated.remove(second);
        EventHandlers::OnCashUpdated.remove(first);
    });
    second = EventHandlers::OnCashUpdated.add([&](int) { calls.emplace_back("second"); });
    EventHandlers::OnCashUpdated.add([&](int) { calls.emplace_back("third"); });
    EventHandlers::updateCash(5);
    // The third subscriber still runs, so removing two entries during the event must not make the
    // loop skip the one after them.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    EventHandlers::updateCash(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
}

TEST_F(EventHandlersTest, RaisingWithoutSubscribersDoesNothingButStore) {
    EventHandlers::updateCash(10);
    EventHandlers::UpdateGameTime(1.0f);
    EventHandlers::UpdateGangsterKills(1);
    // The profile starts empty, so updateCash begins from the 600 given to an absent key: 600 + 10
    // = 610.
    EXPECT_EQ(store.readInt("TotalCash"), 610);
    EXPECT_EQ(store.readInt("Kills_Gangster"), 1);
}

} // namespace
} // namespace kex
