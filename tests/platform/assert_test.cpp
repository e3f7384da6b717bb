/*
 * Covers the assert macro as the build configures it. Where asserts abort, a false condition must
 * end the process with a message naming the text, condition and place; a true one must cost a
 * single evaluation and leave no trace.
 */
#include "platform/assert.hpp"
#include "platform/log.hpp"

#include <gtest/gtest.h>

namespace {

#if KEX_ASSERT_ABORTS
// Debug and sanitized builds stop at the faulty site with the message on standard error.
TEST(AssertDeathTest, FalseConditionLogsAndAbortsInCheckedBuilds) {
    // This style runs the test binary afresh for the dying child, which avoids forking a process
    // that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)KEX_ASSERT(1 + 1 == 3, "arithmetic broke"),
                 "Assertion failed: arithmetic broke \\(1 \\+ 1 == 3\\) at .*assert_test.cpp:[0-9]+");
}
#endif

TEST(AssertTest, TrueConditionIsSilentAndEvaluatedOnce) {
    engine::LogCapture log;
    int calls = 0;
    int messages = 0;
    const auto message = [&] {
        ++messages;
        return "never built";
    };
    EXPECT_TRUE(KEX_ASSERT(++calls == 1, message()));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(messages, 0) << "the message is only built for a failure";
    EXPECT_TRUE(log.entries().empty());
}

} // namespace
