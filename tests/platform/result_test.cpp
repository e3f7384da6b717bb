/*
 * Pins down a result type that holds either a value or an error text. A small digit parser
 * supplies both outcomes, and further cases cover move-only values, strings, results without a
 * value and errors handed on to another value type. What happens on misuse depends on whether
 * asserts abort, so the last cases are chosen at compile time.
 */
#include "platform/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::fail;
using engine::Result;

Result<int> parseDigit(char c) {
    if (c < '0' || c > '9') {
        return fail(std::string("not a digit: ") + c);
    }
    // The character codes of the digits are consecutive, so '7' - '0' is 7.
    return c - '0';
}

TEST(ResultTest, SuccessHoldsTheValueAndNoError) {
    const Result<int> r = parseDigit('7');
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(static_cast<bool>(r));
    EXPECT_EQ(r.value(), 7);
    EXPECT_EQ(*r, 7);
    EXPECT_TRUE(r.error().empty());
    EXPECT_EQ(r.valueOr(-1), 7);
}

TEST(ResultTest, FailureCarriesItsTextAndFallsBack) {
    const Result<int> r = parseDigit('x');
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(static_cast<bool>(r));
    EXPECT_EQ(r.error(), "not a digit: x");
    EXPECT_EQ(r.valueOr(-1), -1);
}

TEST(ResultTest, HoldsMoveOnlyValuesAndHandsThemOut) {
    Result<std::unique_ptr<std::string>> r = std::make_unique<std::string>("engine");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get()->size(), 6u);
    // Calling value() on the moved result hands out the pointer itself; a unique_ptr cannot be
    // copied. Afterwards r must not be used for its value.
    std::unique_ptr<std::string> taken = std::move(r).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, "engine");
}

TEST(ResultTest, StringValuesAreNotMistakenForErrors) {
    // An empty string is a valid value: success is told by the state, not by an empty error text.
    const Result<std::string> empty = std::string();
    EXPECT_TRUE(empty.ok());
    // The value type and the error text are both strings here, so fail() is what marks the result
    // as a failure.
    const Result<std::string> failed = fail("no text");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.valueOr("fallback"), "fallback");
}

TEST(ResultTest, VoidResultIsSuccessByDefault) {
    const Result<void> done;
    EXPECT_TRUE(done.ok());
    EXPECT_TRUE(done.error().empty());
    const Result<void> failed = fail("disk full");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), "disk full");
}

TEST(ResultTest, ErrorsPassThroughToAnotherValueType) {
    const auto sum = [](const std::string& text) -> Result<std::vector<int>> {
        std::vector<int> digits;
        for (char c : text) {
            auto d = parseDigit(c);
            if (!d) {
                // A Result<int> is not a Result of a vector, so the text is wrapped in a new
                // failure. For "1a3" the loop stops at 'a': the 1 already collected is dropped and
                // the 3 is not parsed.
                return fail(d.error());
            }
            digits.push_back(d.value());
        }
        return digits;
    };
    EXPECT_EQ(sum("123").value(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sum("1a3").error(), "not a digit: a");
}

#if KEX_ASSERT_ABORTS
TEST(ResultDeathTest, ReadingTheValueOfAFailureAborts) {
    // The threadsafe style runs the dying statement in a freshly started process instead of a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Result<int> r = fail("missing");
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH((void)r.value(), "value\\(\\) of a failed Result");
}

TEST(ResultDeathTest, AFailureWithoutAReasonIsAProgrammerError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)fail(""), "a failure needs a reason");
}
#else
// When asserts do not abort, an empty reason is replaced by a fixed text, so a failure still has
// something to show.
TEST(ResultTest, AFailureWithoutAReasonStillReadsAsAFailure) {
    const Result<int> r = fail("");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "unspecified error");
}
#endif

} // namespace
