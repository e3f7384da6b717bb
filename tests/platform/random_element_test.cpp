/*
 * Checks that picking a random element returns a pointer into the caller's own list, or null for
 * an empty one, and that picks depend only on the seed. The generator is global, so the tests that
 * depend on its sequence seed it first.
 */
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/random_element.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

class RandomElementTest : public ::testing::Test {
  protected:
    // Reseeding keeps the state left by one test from carrying over into the next.
    void TearDown() override { engine::Random::initState(0); }
};

TEST_F(RandomElementTest, EmptyListGivesNoneWithOneWarningAndLeavesTheSequenceAlone) {
    engine::Random::initState(7);
    // The first number after seed 7 is noted, then the seed is set again. If the empty pick used
    // up a number, the draw at the end would give the second one instead.
    const int expectedNext = engine::Random::range(0, 1000);
    engine::Random::initState(7);

    engine::LogCapture log;
    std::vector<std::string> none;
    EXPECT_EQ(engine::Random::element(std::span<std::string>(none), "spawn point"), nullptr);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.entries()[0].text, "No spawn point to choose from: the list is empty");
    EXPECT_EQ(engine::Random::range(0, 1000), expectedNext) << "an empty pick draws nothing";
}

TEST_F(RandomElementTest, PicksEveryElementInsideTheListAndRepeatsFromTheSameSeed) {
    const std::array<int, 5> list{10, 20, 30, 40, 50};
    engine::LogCapture log;
    // The list is captured by reference so that the returned pointers refer to the outer array,
    // which the range checks below compare against.
    auto draw = [&list] {
        std::vector<const int*> picks;
        for (int i = 0; i < 200; ++i) {
            picks.push_back(engine::Random::element(std::span<const int>(list), "number"));
        }
        return picks;
    };
    engine::Random::initState(3);
    const std::vector<const int*> first = draw();
    std::set<int> seen;
    for (const int* p : first) {
        ASSERT_NE(p, nullptr);
        ASSERT_GE(p, list.data());
        ASSERT_LT(p, list.data() + list.size());
        seen.insert(*p);
    }
    EXPECT_EQ(seen.size(), list.size()) << "200 draws reach each of five elements";
    engine::Random::initState(3);
    EXPECT_EQ(draw(), first);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(RandomElementTest, OneElementIsAlwaysThatElement) {
    std::array<int, 1> list{4};
    EXPECT_EQ(engine::Random::element(std::span<int>(list), "number"), &list[0]);
}

} // namespace
