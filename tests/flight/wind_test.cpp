#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_surface_wind_zone.hpp"
#include "flight/g_wind_basic.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::GWindBasic;
namespace gwind = kex::gwind;

TEST(WindForce, GustsBetweenTheBiasAndTheGustSpeeds) {
    EXPECT_FLOAT_EQ(gwind::windForce(1, 2, 0.1f, 2, 0.03f, 0.0f), 2.0f);
    float lowest = 10.0f;
    float highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float t = static_cast<float>(i) * 0.5f;
        const float w = gwind::windForce(1, 2, 0.1f, 2, 0.03f, t);
        EXPECT_NEAR(w, 1 + 0.5 * (1 + std::sin(0.1 * t)) + 0.5 * (1 + std::sin(0.03 * t)), 1e-4);
        lowest = std::min(lowest, w);
        highest = std::max(highest, w);
    }
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LE(highest, 3.0f);
    EXPECT_LT(lowest, 1.05f);
    EXPECT_GT(highest, 2.95f);
}

TEST(Blast, PushesAwayFromItsSourceAndFadesWithDistance) {
    const Vector3 source{1, 2, 3};
    const Vector3 push = gwind::blastTerm(source + Vector3{0, 2, 0}, source, 10.0f, 1.5f);
    EXPECT_NEAR(push.magnitude(), 10.0 * 2.0 / std::pow(2.0, 1.5), 1e-4);
    EXPECT_GT(push.y, 0.0f);
    EXPECT_NEAR(push.x, 0.0f, 1e-6);
    const Vector3 far = gwind::blastTerm(source + Vector3{0, 8, 0}, source, 10.0f, 1.5f);
    EXPECT_LT(far.magnitude(), push.magnitude());
    // Exactly at the source the term would divide by zero: it is left out.
    EXPECT_EQ(gwind::blastTerm(source, source, 10.0f, 1.5f), Vector3{});
    // So is a distance whose power underflows to 0.
    EXPECT_TRUE(gwind::blastTerm(source + Vector3{1e-30f, 0, 0}, source, 10.0f, 3.0f).isFinite());
}

TEST(Blast, StrengthDecaysOverItsTimeAndAZeroLengthBlastIsNone) {
    EXPECT_FLOAT_EQ(gwind::blastAmount(10, 1, 1, 0), 10.0f);
    EXPECT_FLOAT_EQ(gwind::blastAmount(10, 0.25f, 1, 0), 2.5f);
    EXPECT_NEAR(gwind::blastAmount(10, 0.5f, 1, 2), 5.0 * std::cos(1.0), 1e-5);
    EXPECT_EQ(gwind::blastAmount(10, 0.5f, 0, 2), 0.0f);
}

class WindScene : public kex::test::AircraftScene {
  protected:
    template <class T = GWindBasic> T& wind(const char* name, float yawDegrees) {
        GameObject& go = GameObject::create(name);
        go.transform().setEulerAngles({0, yawDegrees, 0});
        return go.addComponent<T>();
    }
};

TEST_F(WindScene, BlowsAlongItsNodesForwardAxisAndGustsWithTime) {
    GWindBasic& w = wind("wind", 90.0f); // forward = +X
    runtime.step(0.02f);
    EXPECT_EQ(GWindBasic::windManager.get(), &w);
    runtime.runFor(2.0f);
    EXPECT_NEAR(w.gust_t, 2.02f, 0.021f);
    const Vector3 at = GWindBasic::windAt({50, 0, -3});
    EXPECT_NEAR(at.x, w.calcWindForce(), 1e-4);
    EXPECT_NEAR(at.z, 0.0f, 1e-4);
    EXPECT_EQ(GWindBasic::windAt({0, 100, 0}), at); // the same everywhere
}

TEST_F(WindScene, TheLastWindToStartIsTheOnlyActiveSource) {
    GWindBasic& east = wind("east", 90.0f);
    runtime.step(0.02f);
    auto& north = wind<kex::GSurfaceWindZone>("north", 0.0f);
    runtime.step(0.02f);
    EXPECT_EQ(GWindBasic::windManager.get(), &north);
    runtime.runFor(0.5f);
    // Only the active source writes the wind, so the older one does not overwrite it every step.
    const Vector3 w = GWindBasic::windAt({});
    EXPECT_NEAR(w.x, 0.0f, 1e-5);
    EXPECT_GT(w.z, 1.0f);

    // Disabled, it gives up the role: no steady wind until another source takes over.
    north.setEnabled(false);
    runtime.step(0.02f);
    EXPECT_FALSE(GWindBasic::windManager);
    EXPECT_EQ(GWindBasic::windAt({}), Vector3{});
    east.setEnabled(false);
    east.setEnabled(true);
    runtime.step(0.02f);
    EXPECT_EQ(GWindBasic::windManager.get(), &east);
    EXPECT_GT(GWindBasic::windAt({}).x, 1.0f);

    // Destroyed, it leaves no dangling source behind.
    engine::Object::destroy(east.gameObject());
    runtime.step(0.02f);
    EXPECT_FALSE(GWindBasic::windManager);
    EXPECT_EQ(GWindBasic::windAt({}), Vector3{});
}

TEST_F(WindScene, ABlastAddsToTheWindAndDiesAwayInRealTime) {
    runtime.runFor(3.0f); // a blast long after the game began still lasts its full time
    GWindBasic::blowSet({0, 0, 0}, 10.0f, 1.0f, 0.0f, 1.5f);
    EXPECT_EQ(GWindBasic::windAt({2, 0, 0}).x, 10.0f * 2.0f / std::pow(2.0f, 1.5f));
    runtime.runFor(0.5f);
    const Vector3 half = GWindBasic::windAt({2, 0, 0});
    EXPECT_NEAR(half.x, 5.0 * 2.0 / std::pow(2.0, 1.5), 0.1);
    EXPECT_EQ(GWindBasic::windAt({0, 0, 0}), Vector3{}); // at the source itself: no push
    runtime.runFor(0.6f);
    (void)GWindBasic::windAt({2, 0, 0});
    runtime.runFor(0.1f);
    EXPECT_EQ(GWindBasic::windAt({2, 0, 0}), Vector3{});
}

// Frames exactly one fixed step apart: every frame takes a new sample, and a blast whose length is not a
// whole number of steps ends at 0 instead of pushing back toward its source for a frame.
TEST_F(WindScene, ABlastSamplesEveryExactStepAndNeverPullsBack) {
    runtime.runFor(1.0f);
    GWindBasic::blowSet({0, 0, 0}, 10.0f, 0.05f, 0.0f, 1.0f);
    float previous = GWindBasic::windAt({1, 0, 0}).x;
    EXPECT_FLOAT_EQ(previous, 10.0f);
    for (int i = 1; i <= 6; ++i) {
        runtime.step(0.02f);
        const float x = GWindBasic::windAt({1, 0, 0}).x;
        EXPECT_GE(x, 0.0f) << "step " << i << ": pushes away from the source or not at all";
        if (previous > 0.0f) {
            EXPECT_LT(x, previous) << "step " << i << " took a new sample";
        }
        previous = x;
    }
    EXPECT_EQ(previous, 0.0f);
}

} // namespace
