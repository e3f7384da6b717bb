/*
 * Checks the engine's vectors, rotations, scalar helpers, matrices and random numbers against
 * values worked out by hand. Vector results go through expectNear, which compares each component
 * within a tolerance, while rotations are mostly judged by what they do to a vector or by the
 * angle between them. Tables hold the cases that share one check. Apart from the global generator
 * behind Random, which its test seeds first, the tests share no state.
 */
#include "platform/math.hpp"
#include "platform/random.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::clamp;

// Default tolerance for single-precision results. Checks that chain several rotations or matrix
// products pass a wider one.
constexpr float kTol = 1e-4f;

void expectNear(const Vector3& a, const Vector3& b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathTest, CrossProductFollowsTheEngineAxes) {
    // Fixes the handedness: right x up gives forward, and swapping the operands would flip the
    // sign. For the numbers, (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    expectNear(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
    expectNear(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
    expectNear(Vector3::cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3});
}

TEST(MathTest, EulerRotationsTurnAxesAsHandComputed) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
        const char* why;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right(), "yaw 90 turns forward to the right"},
        {{90, 0, 0}, Vector3::forward(), Vector3::down(), "pitch 90 turns forward down"},
        {{0, 0, 90}, Vector3::right(), Vector3::up(), "roll 90 turns right to up"},
        // Z first, then X, then Y: right -(z 90)-> up -(x 90)-> forward -(y 90)-> right.
        {{90, 90, 90}, Vector3::right(), Vector3::right(), "Z, then X, then Y in world axes"},
        {{90, 90, 90}, Vector3::up(), Vector3::forward(), "up -> left -> left -> forward"},
    };
    for (const Case& c : cases) {
        // The failure text of expectNear does not say which row it belongs to, so the trace adds
        // the reason.
        SCOPED_TRACE(c.why);
        expectNear(Quaternion::euler(c.euler) * c.input, c.expected);
    }
}

// Negative and oversized angles come back wrapped, -10 as 350 and 370 as 10. The rows keep pitch
// away from 90 degrees, where one rotation has many yaw and roll pairs and the angles could not be
// compared directly.
TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{45, 0, 0}, {45, 0, 0}},
    };
    for (const Case& c : cases) {
        expectNear(Quaternion::euler(c.in).eulerAngles(), c.out, 2e-3f);
    }
    // Looking straight down keeps the direction even though yaw and roll merge.
    const Quaternion down = Quaternion::euler(90, 30, 0);
    // The angles read back may differ from 90, 30, 0, so the test rebuilds a rotation from them
    // and compares where forward ends up.
    expectNear(Quaternion::euler(down.eulerAngles()) * Vector3::forward(), down * Vector3::forward(), 1e-3f);
}

TEST(MathTest, RotationHelpers) {
    // The direction is not of unit length, so the expected vector is normalised before the
    // comparison.
    const Quaternion look = Quaternion::lookRotation({1, 0, 1});
    expectNear(look * Vector3::forward(), Vector3{1, 0, 1}.normalized());
    EXPECT_NEAR(look.eulerAngles().y, 45.0f, kTol);

    const Quaternion ft = Quaternion::fromToRotation(Vector3::up(), Vector3::right());
    expectNear(ft * Vector3::up(), Vector3::right());
    // Opposite vectors have a zero cross product, which gives no rotation axis. Any perpendicular
    // axis is right, so only the turned vector is checked.
    expectNear(Quaternion::fromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());

    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90.0f, kTol);
    const Quaternion half = Quaternion::slerp(Quaternion::identity(), Quaternion::euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.eulerAngles().y, 45.0f, kTol);
    // The limit is in degrees: 30 of the 90 degrees are covered, whereas slerp above takes a
    // fraction of the way.
    const Quaternion step =
        Quaternion::rotateTowards(Quaternion::identity(), Quaternion::euler(0, 90, 0), 30.0f);
    EXPECT_NEAR(step.eulerAngles().y, 30.0f, kTol);
    EXPECT_NEAR(Vector3::angle(Vector3::forward(), {1, 0, 1}), 45.0f, kTol);
    expectNear(Quaternion::euler(20, 30, 40).inverse() * (Quaternion::euler(20, 30, 40) * Vector3{1, 2, 3}),
               {1, 2, 3});
}

TEST(MathTest, ScalarHelpersMatchHandComputedValues) {
    EXPECT_FLOAT_EQ(engine::Mathf::moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // A step longer than the distance left stops at the target, giving 10 and not 12.
    EXPECT_FLOAT_EQ(engine::Mathf::moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // The distance is 5, so a step of 2.5 goes half way to (3, 4, 0).
    expectNear(Vector3::moveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), {1.5f, 2.0f, 0});
    EXPECT_FLOAT_EQ(engine::Mathf::lerp(2.0f, 4.0f, 2.0f), 4.0f) << "lerp clamps t";
    // The value runs up to the length and back down: 3 is 1 past the top of 2, giving 1. For 5.5 a
    // full cycle of 4 is taken off first, leaving 1.5 on the way up.
    EXPECT_FLOAT_EQ(engine::Mathf::pingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(engine::Mathf::pingPong(5.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(clamp(5.0f, 0.0f, 1.0f), 1.0f);
    // The plain difference is -340, and the short way round is +20.
    EXPECT_FLOAT_EQ(engine::Mathf::deltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(engine::Mathf::repeat(-1.0f, 360.0f), 359.0f);

    struct RoundCase {
        float in;
        float out;
    };
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. A result of negative zero for
    // -0.5 still compares equal to 0.
    const RoundCase rounds[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2}, {3.5f, 4},
                                {-0.5f, 0}, {-1.5f, -2}, {2.4f, 2}};
    for (const RoundCase& r : rounds) {
        EXPECT_EQ(engine::Mathf::round(r.in), r.out) << "half to even: " << r.in;
    }

    // Smooth-damp approaches without overshoot and its velocity decays.
    float v = 0.0f;
    float x = 0.0f;
    for (int i = 0; i < 200; ++i) {
        x = engine::Mathf::smoothDamp(x, 10.0f, v, 0.3f, 0.02f);
        EXPECT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_NEAR(v, 0.0f, 1e-2f);
}

TEST(MathTest, MatrixInverseAndDecomposition) {
    const auto m = engine::Matrix4x4::trs({1, 2, 3}, Quaternion::euler(10, 20, 30), {2, 3, 4});
    // Maps a point forward and back. The scale differs on each axis, so an inverse that only
    // transposed the rotation would fail.
    expectNear(m.inverseAffine().multiplyPoint(m.multiplyPoint({5, -6, 7})), {5, -6, 7}, 1e-3f);
    Vector3 t;
    Vector3 s;
    Quaternion r;
    m.decompose(t, r, s);
    expectNear(t, {1, 2, 3});
    expectNear(s, {2, 3, 4});
    // Compares the angle between the rotations and not their components, because q and -q stand
    // for the same rotation.
    EXPECT_NEAR(Quaternion::angle(r, Quaternion::euler(10, 20, 30)), 0.0f, 0.05f);
}

TEST(RandomTest, RangesAndSeededSequences) {
    // A fixed seed makes the draws below the same on each run.
    engine::Random::initState(42);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // Yields 0 to 8. With 2000 draws over nine values, both ends are practically certain to
        // appear, which sawLow and sawHigh confirm.
        const int v = engine::Random::range(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 9) << "the upper bound is exclusive";
        sawLow |= v == 0;
        sawHigh |= v == 8;
        const float f = engine::Random::value();
        ASSERT_GE(f, 0.0f);
        // Here 1.0 itself is allowed, unlike nextDouble below, which stays under 1.
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range returns its lower bound.
    EXPECT_EQ(engine::Random::range(5, 5), 5);

    engine::SeededRandom a(7);
    engine::SeededRandom b(7);
    for (int i = 0; i < 100; ++i) {
        const double x = a.nextDouble();
        // Exact equality is intended: two generators with the same seed must stay in lockstep,
        // each with its own state.
        ASSERT_EQ(x, b.nextDouble());
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
}

} // namespace
