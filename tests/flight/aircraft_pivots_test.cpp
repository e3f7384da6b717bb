/*
 * Checks how ProcessPivots turns flight values into gauge readings and gauge readings into part
 * rotations. Pivots come either from markers in a child's name or from a GPivot component; both
 * are collected in the first frame, after which the aircraft is disabled and the tests call
 * ProcessPivots themselves. Each pivot adds up its channels, limits the sum, publishes it under
 * its id and adds it to one axis of the part's local rotation. The rates assume the 0.02 s step,
 * so a move of 1 unit between two calls reads as 50 per second.
 */
#include "flight/engine_access.hpp"
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using kex::GAircraft;
using kex::GPivot;
using PivotSource = GPivot::TAxisSource;
using PivotAxis = GPivot::TAxisOrientation;

using kex::test::childNode;

// A quaternion and its negative describe the same rotation, so the absolute dot product is
// compared with 1. This also lets 900 degrees match the equivalent half turn.
void expectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_NEAR(std::fabs(Quaternion::dot(a, b)), 1.0f, 1e-5f);
}

/// An assembled aircraft whose pivot step the test runs itself.
class Pivots : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        AircraftScene::SetUp();
        root = &GameObject::create("plane");
        // Held in place: these tests move the aircraft themselves.
        root->addComponent<engine::Rigidbody>().setIsKinematic(true);
    }

    // Children and GPivot components have to exist before this call, because the single frame run
    // here collects them. Disabling comes after that frame: done earlier, it would keep the
    // assembly from running.
    GAircraft& assemble() {
        aircraft = &root->addComponent<GAircraft>();
        aircraft->globalDebugNodes = false;
        runtime.step(0.02f);
        aircraft->setEnabled(false);
        return *aircraft;
    }

    GameObject* root{nullptr};
    GAircraft* aircraft{nullptr};
};

// The angles are kept unwrapped: 2.5 units at 360 degrees each give 900, not 180. Giving the
// channel a maximum replaces the full turn by the span from minimum to maximum.
TEST_F(Pivots, NamedValueChannelsTurnByRevolutionsOrByRange) {
    GameObject& needle = childNode(*root, "needle_pivot_axis1:mygauge_");
    GameObject& gauge = childNode(*root, "gauge_pivot_axis1:othergauge_axis1max:30_");
    assemble();
    GPivot::setAnyPivot("mygauge", 2.5f);
    GPivot::setAnyPivot("othergauge", 2.5f);
    aircraft->ProcessPivots();
    const auto& first = *aircraft->labeled_surfacepivots[0];
    const auto& second = *aircraft->labeled_surfacepivots[1];
    EXPECT_FLOAT_EQ(first.localEulerAngles.x, 900.0f); // min = max: 360 degrees per unit
    EXPECT_FLOAT_EQ(second.localEulerAngles.x, 75.0f); // min 0, max 30: 30 degrees per unit
    expectSameRotation(needle.transform().localRotation(), Quaternion::euler(900.0f, 0.0f, 0.0f));
    expectSameRotation(gauge.transform().localRotation(), Quaternion::euler(75.0f, 0.0f, 0.0f));
    // Labelled pivots have no id: they all publish under "" and the last one wins.
    EXPECT_FLOAT_EQ(GPivot::getAnyPivot(""), 75.0f);
}

// The three channels give -20 + 0.75 × 40 = 10, the dummy's constant minimum of 7, and 0.2 × 100 ×
// 0.5 = 10. Their sum of 27 goes on top of the up offset, so y becomes 29.
TEST_F(Pivots, ComponentPivotSumsItsChannelsClampsAndPublishes) {
    GameObject& node = childNode(*root, "elevator");
    auto& pivot = node.addComponent<GPivot>();
    pivot.id = "elev";
    pivot.rotationPivotAxis = PivotAxis::up;
    pivot.rotationAroundRightOffset = 1.0f;
    pivot.rotationAroundUpOffset = 2.0f;
    pivot.rotationAroundForwardOffset = 3.0f;
    pivot.ch1Source = PivotSource::elevator;
    pivot.ch1PivotAngleWhenMin = -20.0f;
    pivot.ch1PivotAngleWhenMax = 20.0f;
    pivot.ch2Source = PivotSource::dummy;
    pivot.ch2PivotAngleWhenMin = 7.0f;
    pivot.ch3Source = PivotSource::throttle;
    pivot.ch3PivotAngleWhenMax = 100.0f;
    pivot.ch3PivotTurnsPerUnit = 0.5f;
    assemble();

    aircraft->inputElevator_output = 0.75f;
    aircraft->inputThrottle_output = 0.2f;
    aircraft->ProcessPivots();
    const float h = 10.0f + 7.0f + 10.0f;
    EXPECT_FLOAT_EQ(GPivot::getAnyPivot("elev"), h);
    EXPECT_EQ(pivot.localEulerAngles, (Vector3{1.0f, 2.0f + h, 3.0f}));
    expectSameRotation(node.transform().localRotation(), Quaternion::euler(1.0f, 2.0f + h, 3.0f));

    // A part turned by something else between steps is turned back, though its angles did not change.
    node.transform().setLocalRotation(Quaternion::euler(40.0f, 0.0f, 0.0f));
    aircraft->ProcessPivots();
    expectSameRotation(node.transform().localRotation(), Quaternion::euler(1.0f, 2.0f + h, 3.0f));

    // The limit applies to the sum of the channels, before the offset is added, and the published
    // value is the limited one.
    pivot.limitMax = 5.0f;
    aircraft->ProcessPivots();
    EXPECT_FLOAT_EQ(GPivot::getAnyPivot("elev"), 5.0f);
    // Changing the axis has to put y back to its plain offset of 2; the sum of 27, now limited to
    // 9.5, goes to z instead.
    pivot.rotationPivotAxis = PivotAxis::forward;
    pivot.limitMin = 9.0f;
    pivot.limitMax = 9.5f;
    aircraft->ProcessPivots();
    EXPECT_EQ(pivot.localEulerAngles, (Vector3{1.0f, 2.0f, 3.0f + 9.5f}));
}

// A gauge channel turns by (value - minimum) × turns × 360 degrees: (100 - 10) × 360 / 360 = 90,
// and a speed of 5 gives 1800. The engine row uses a minimum of 5 and 2 turns to show that neither
// affects that source.
TEST_F(Pivots, GaugeSourcesReadFromTheirMinimum) {
    struct Case {
        const char* reason;
        PivotSource source;
        std::function<void(GAircraft&)> set;
        float min, turns, expected;
    };
    const Case cases[] = {
        {"altimeter: one turn per 360 units", PivotSource::altimeter, [](GAircraft& a) { a.height = 100.0f; },
         10.0f, 1.0f / 360.0f, 90.0f},
        {"airspeed gauge", PivotSource::velocity,
         [](GAircraft& a) {
             a.rigidbodyVelocity = {3, 4, 0};
         },
         0.0f, 1.0f, 1800.0f},
        {"engine source is the shaft gauge itself", PivotSource::engine,
         [](GAircraft& a) { a.gaugesShaft_output = 33.0f; }, 5.0f, 2.0f, 33.0f},
        {"a source outside the list is 0", static_cast<PivotSource>(99), [](GAircraft&) {}, 5.0f, 1.0f, 0.0f},
        {"none is 0", PivotSource::none, [](GAircraft&) {}, 5.0f, 1.0f, 0.0f},
    };
    auto& pivot = childNode(*root, "dial").addComponent<GPivot>();
    pivot.id = "dial";
    assemble();
    // One pivot and one aircraft serve all rows, so values set by an earlier row remain; each
    // later row reads a different source.
    for (const Case& c : cases) {
        pivot.ch1Source = c.source;
        pivot.ch1PivotAngleWhenMin = c.min;
        pivot.ch1PivotTurnsPerUnit = c.turns;
        c.set(*aircraft);
        aircraft->ProcessPivots();
        EXPECT_NEAR(GPivot::getAnyPivot("dial"), c.expected, 1e-3f) << c.reason;
    }
}

// The altimeter is world height plus the height offset, 100 + 10 = 110. The remembered position
// and altitude are set to match the start, so the first call sees no movement.
TEST_F(Pivots, Gauges) {
    root->transform().setPosition({0, 100, 0});
    assemble();
    aircraft->height = 10.0f;
    aircraft->speed_lastPosition = {0, 100, 0};
    aircraft->gaugesVario_lastValue = 110.0f;
    aircraft->ProcessPivots();
    EXPECT_FLOAT_EQ(aircraft->gaugesAltimeter_output, 110.0f);
    EXPECT_FLOAT_EQ(aircraft->gaugesVario_output, 0.0f);

    root->transform().setPosition({0, 101, 0});
    aircraft->gaugesShaft_output = 360.0f;
    aircraft->rigidbodyVelocity = {0, 2, 1};
    aircraft->ProcessPivots();
    // One unit of climb in 0.02 s is 50 per second. The speed field is smoothed and takes only 5 %
    // of that in one call, 2.5.
    EXPECT_NEAR(aircraft->gaugesVario_output, 50.0f, 1e-3f);
    EXPECT_NEAR(aircraft->gaugesRpm_output, 750.0f, 1e-3f); // (360 − 0) / 360 / 0.02 × 60 × 0.25
    EXPECT_NEAR(aircraft->speed, 50.0f * 0.05f, 1e-4f);
    EXPECT_NEAR(aircraft->gaugesAirspeed_output, std::sqrt(5.0f), 1e-5f);
    EXPECT_FLOAT_EQ(aircraft->gaugesGs_output, 2.0f);
    EXPECT_FLOAT_EQ(aircraft->gaugesHGs_output, 0.0f);

    // Switched-off gauges keep their values; the remembered values still follow.
    aircraft->gaugesAltimeterGenerate = false;
    aircraft->gaugesVarioGenerate = false;
    root->transform().setPosition({0, 102, 0});
    aircraft->ProcessPivots();
    EXPECT_FLOAT_EQ(aircraft->gaugesAltimeter_output, 111.0f);
    EXPECT_NEAR(aircraft->gaugesVario_output, 50.0f, 1e-3f);
    // The remembered altitude is 102 + 10 = 112 although the altimeter output is frozen at 111, so
    // switching the vario back on does not produce a jump from old height differences.
    EXPECT_FLOAT_EQ(aircraft->gaugesVario_lastValue, 112.0f);
}

// The angle is the arc tangent of forward x over forward z, so opposite directions give the same
// ratio and the same reading. Due east divides by a z near 0 whose sign depends on rounding, hence
// the absolute value. Straight up leaves both near 0 and still has to give a finite result.
TEST_F(Pivots, HeadingIsTheOneArgumentArcTangent) {
    struct Case {
        const char* reason;
        Vector3 euler;
        float expected;
    };
    const Case cases[] = {
        {"north", {0, 0, 0}, 0.0f},        {"south reads like north", {0, 180, 0}, 0.0f},
        {"north-east", {0, 45, 0}, 45.0f}, {"south-west reads like north-east", {0, 225, 0}, 45.0f},
        {"east", {0, 90, 0}, 90.0f},       {"straight up has no heading", {-90, 0, 0}, 0.0f},
    };
    assemble();
    for (const Case& c : cases) {
        root->transform().setEulerAngles(c.euler);
        aircraft->ProcessPivots();
        EXPECT_NEAR(std::fabs(aircraft->gaugesHeading_output), c.expected, 1e-2f) << c.reason;
        EXPECT_TRUE(std::isfinite(aircraft->gaugesHeading_output)) << c.reason;
    }
}

// The sign tells the two halves of each arc apart: east of the north-south line reads positive.
TEST_F(Pivots, HeadingIsPositiveEastOfTheNorthSouthLine) {
    struct Case {
        const char* reason;
        float yaw; ///< degrees, turning right from +z
        float expected;
    };
    const Case cases[] = {
        {"a hair east of north", 1.0f, 1.0f},
        {"north-east", 45.0f, 45.0f},
        {"north-west", -45.0f, -45.0f},
        {"south-east reads like north-west", 135.0f, -45.0f},
        {"south-west reads like north-east", 225.0f, 45.0f},
        {"a hair west of north", -1.0f, -1.0f},
    };
    assemble();
    for (const Case& c : cases) {
        root->transform().setEulerAngles({0, c.yaw, 0});
        aircraft->ProcessPivots();
        EXPECT_NEAR(aircraft->gaugesHeading_output, c.expected, 1e-2f) << c.reason;
    }
}

} // namespace
