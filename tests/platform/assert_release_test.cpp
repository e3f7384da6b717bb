// The release behaviour, compiled into the checked test build: this file alone asks for it.
#define KEX_ASSERT_ABORTS 0
#include "platform/assert.hpp"
#include "platform/log.hpp"

#include <gtest/gtest.h>

namespace {

// KEX_ASSERT yields the condition's value, so it can guard a fallback. With a count of 4, index 2
// comes back as 2, while index 9 logs an error and gives 0, not the nearest valid index 3.
int clampedPhase(int index, int count) {
    if (!KEX_ASSERT(index >= 0 && index < count, "phase index out of range")) {
        return 0;
    }
    return index;
}

TEST(AssertReleaseTest, FailureReturnsFalseSoTheCallerTakesItsFallback) {
    engine::LogCapture log;
    EXPECT_EQ(clampedPhase(2, 4), 2);
    EXPECT_EQ(clampedPhase(9, 4), 0);
    // Of the two calls only the one with 9 fails, which leaves a single entry.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(
        log.countContaining("Assertion failed: phase index out of range (index >= 0 && index < count) at "),
        1);
    EXPECT_EQ(log.countContaining("assert_release_test.cpp:"), 1);
}

TEST(AssertReleaseTest, EachSiteLogsOnceHoweverOftenItFails) {
    engine::LogCapture log;
    // The condition is false in all 100 rounds at both sites, yet each site adds one line.
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_FALSE(KEX_ASSERT(frame < 0, "first site"));
        EXPECT_FALSE(KEX_ASSERT(frame < 0, "second site"));
    }
    EXPECT_EQ(log.countContaining("first site"), 1);
    EXPECT_EQ(log.countContaining("second site"), 1) << "another line is another site";
}

TEST(AssertReleaseTest, ConditionIsEvaluatedOnceOnFailure) {
    engine::LogCapture log;
    int calls = 0;
    // The increment makes calls 1 and the condition false. Evaluating it again while reporting
    // would leave calls at 2.
    EXPECT_FALSE(KEX_ASSERT(++calls < 0, "side effect"));
    EXPECT_EQ(calls, 1);
}

} // namespace
