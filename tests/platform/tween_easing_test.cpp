/*
 * Checks the easing curves against values worked out by hand, and pins how progress outside 0 to 1
 * is treated. Each row's shape is sampled at 0, 0.5 and 1, and at 0.25 where the row gives a
 * value. An enumerator's number picks both the curve and its entry in easeNames(), so names and
 * enumerators must stay in the same order.
 */
#include "platform/tween/easing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

using engine::Ease;

TEST(EasingTest, EveryShapeStartsAtZeroEndsAtOneAndPassesItsHandComputedPoints) {
    struct Case {
        Ease shape;
        float quarter; ///< value at t = 0.25 (NAN: not checked)
        float half;    ///< value at t = 0.5
        const char* how;
    };
    // InOutExpo shows how a row is worked: at 0.25 it is 2^(20 · 0.25 - 10) / 2 = 2^-5 / 2 =
    // 0.015625.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f, "t"},
        {Ease::InQuad, 0.0625f, 0.25f, "t²"},
        {Ease::OutQuad, 0.4375f, 0.75f, "1 - (1 - t)²"},
        {Ease::InOutQuad, 0.125f, 0.5f, "2t² in the first half"},
        {Ease::InCubic, 0.015625f, 0.125f, "t³"},
        {Ease::OutCubic, 0.578125f, 0.875f, "1 - (1 - t)³"},
        {Ease::InOutCubic, 0.0625f, 0.5f, "4t³ in the first half"},
        {Ease::InSine, 0.0761205f, 0.2928932f, "1 - cos(πt/2)"},
        {Ease::OutSine, 0.3826834f, 0.7071068f, "sin(πt/2)"},
        {Ease::InOutSine, 0.1464466f, 0.5f, "(1 - cos πt) / 2"},
        {Ease::InExpo, 0.0055243f, 0.03125f, "2^(10t - 10)"},
        {Ease::OutExpo, 0.8232233f, 0.96875f, "1 - 2^(-10t)"},
        {Ease::InOutExpo, 0.015625f, 0.5f, "2^(20t - 10) / 2 in the first half"},
        {Ease::InBack, -0.0641366f, -0.0876975f, "2.70158 t³ - 1.70158 t²: dips below 0"},
        {Ease::OutBack, 0.8174097f, 1.0876975f, "1 + 2.70158 (t - 1)³ + 1.70158 (t - 1)²: overshoots 1"},
        {Ease::InOutBack, -0.0996818f, 0.5f, "dips, then overshoots"},
        {Ease::InElastic, NAN, -0.015625f, "-2^-5 sin(-5.75 · 2π/3) = -sin(π/6) / 32"},
        {Ease::OutElastic, NAN, 1.015625f, "1 + 2^-5 sin(4.25 · 2π/3) = 1 + sin(5π/6) / 32"},
        {Ease::InOutElastic, 0.0119694f, 0.5f, "-2^-5 sin(-6.125 · 2π/4.5) / 2"},
        {Ease::InBounce, NAN, 0.234375f, "1 - OutBounce(0.5)"},
        {Ease::OutBounce, NAN, 0.765625f, "7.5625 (0.5 - 1.5/2.75)² + 0.75"},
        {Ease::InOutBounce, 0.1171875f, 0.5f, "(1 - OutBounce(0.5)) / 2"},
    };
    // Compares counts, so a shape added to the names without a row here stops the test before the
    // loop.
    ASSERT_EQ(std::size(cases), engine::easeNames().size()) << "every shape has a row";
    for (const Case& c : cases) {
        const auto name = engine::easeNames()[static_cast<std::size_t>(c.shape)];
        EXPECT_NEAR(engine::ease(c.shape, 0.0f), 0.0f, 1e-5f) << name;
        EXPECT_NEAR(engine::ease(c.shape, 1.0f), 1.0f, 1e-5f) << name;
        EXPECT_NEAR(engine::ease(c.shape, 0.5f), c.half, 1e-5f) << name << ": " << c.how;
        // No number is within a tolerance of NAN, so a comparison against it could not pass; those
        // rows skip the quarter point.
        if (!std::isnan(c.quarter)) {
            EXPECT_NEAR(engine::ease(c.shape, 0.25f), c.quarter, 1e-5f) << name << ": " << c.how;
        }
    }
}

TEST(EasingTest, ProgressOutsideTheTweenIsHeldAtItsEnds) {
    EXPECT_FLOAT_EQ(engine::ease(Ease::OutBack, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(engine::ease(Ease::InQuad, 2.0f), 1.0f);
    // NaN is neither below 0 nor above 1, so it slips past plain range checks; the rule pinned
    // here is that it counts as the start.
    EXPECT_FLOAT_EQ(engine::ease(Ease::Linear, NAN), 0.0f);
}

TEST(EasingTest, NamesFollowTheEnumerators) {
    EXPECT_EQ(engine::easeNames()[static_cast<std::size_t>(Ease::InElastic)], "InElastic");
    EXPECT_EQ(engine::easeNames()[static_cast<std::size_t>(Ease::OutBack)], "OutBack");
    EXPECT_EQ(engine::easeNames().back(), "InOutBounce");
}

} // namespace
