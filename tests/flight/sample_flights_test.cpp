#include "flight/g_aircraft.hpp"
#include "flight/g_landing_gear.hpp"
#include "flight/tools/headless_flight.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The sample aircraft fly: whole flights of the content models at 50 Hz over the flat ground.

namespace {

using kex::FlightControls;
using kex::FlightSample;
using kex::HeadlessFlight;

std::string model(const char* file) {
    return std::string(KEX_CONTENT_DIR) + "/aircraft/" + file;
}

/// The trainer's take-off: full throttle, flaps at a third of their travel (10 degrees), the elevator
/// eased back.
FlightControls trainerTakeOff() {
    FlightControls c;
    c.throttle = 1.0f;
    c.flaps = 1.0f / 3.0f;
    c.elevator = 0.653f;
    return c;
}

/// Flies until `seconds`, asking controls for each step's controls; every step's sample goes to onStep.
std::unique_ptr<HeadlessFlight> fly(const char* file, double seconds,
                                    const std::function<FlightControls(double)>& controls,
                                    const std::function<void(const FlightSample&)>& onStep = {}) {
    auto loaded = HeadlessFlight::load(model(file), 50.0f);
    EXPECT_TRUE(loaded) << loaded.error();
    if (!loaded) {
        return nullptr;
    }
    std::unique_ptr<HeadlessFlight> flight = std::move(*loaded);
    while (flight->time() < seconds - 1e-9) {
        flight->step(controls(flight->time()));
        if (onStep) {
            onStep(flight->sample());
        }
    }
    return flight;
}

TEST(SampleFlights, TrainerTakesOffClimbsAndLandsOnItsWheelsWhenTheThrottleIsCut) {
    bool airborneAfterCut = false;
    double touchdown = 0;
    auto flight = fly(
        // Long enough for the glide (about 50 s) and the roll to a stop without brakes: the tyres' rolling
        // resistance is a light trainer's, so that takes some three minutes.
        "trainer.gltf", 300.0,
        [](double t) {
            FlightControls c = trainerTakeOff();
            c.throttle = t < 60.0 ? 1.0f : 0.0f; // about 125 m up
            return c;
        },
        [&](const FlightSample& s) {
            if (s.time > 60.0 && !s.onGround) {
                airborneAfterCut = true;
            }
            if (airborneAfterCut && s.onGround && touchdown == 0) {
                touchdown = s.time;
            }
        });
    ASSERT_TRUE(flight);
    const kex::FlightSummary& sum = flight->summary();
    ASSERT_TRUE(sum.liftOffTime);
    EXPECT_LT(*sum.liftOffTime, 30.0);
    ASSERT_TRUE(sum.clearTime);
    EXPECT_GT(sum.maxAltitude, 100.0f);
    EXPECT_TRUE(airborneAfterCut);
    EXPECT_GT(touchdown, 60.0) << "it comes down once the throttle is cut";
    EXPECT_FALSE(sum.crashTime) << "crashed at " << sum.crashTime.value_or(0);
    const FlightSample& end = flight->sample();
    EXPECT_TRUE(end.onGround);
    EXPECT_LT(end.airspeed, 1.0f) << "rolled to a stop";
    EXPECT_NEAR(end.roll, 0.0f, 5.0f) << "on its wheels, not on a wing";
    EXPECT_NEAR(end.pitch, 0.0f, 5.0f);
}

// A throttle cut at any point of the climb, the take-off controls kept: the trainer glides down and
// touches down without crashing. The early cuts are the hard ones: the cut starts a long, lightly damped
// swing of speed and height (phugoid, about 12 s), and from 60 to 90 m up the first dive of it meets the
// ground, the ground cushion flaring it to a sink of about 5 m/s.
TEST(SampleFlights, TrainerGlidesDownWithoutCrashingAfterAThrottleCutDuringTheClimb) {
    for (const double cut : {40.0, 45.0, 50.0, 55.0, 60.0, 65.0, 70.0, 75.0, 80.0, 85.0, 90.0}) {
        SCOPED_TRACE("throttle cut at " + std::to_string(cut) + " s");
        auto loaded = HeadlessFlight::load(model("trainer.gltf"), 50.0f);
        ASSERT_TRUE(loaded) << loaded.error();
        HeadlessFlight& flight = **loaded;
        // Long enough for the glide from the highest cut; the flight ends a few seconds after touching.
        while (flight.time() < cut + 150.0) {
            FlightControls c = trainerTakeOff();
            c.throttle = flight.time() < cut ? 1.0f : 0.0f;
            flight.step(c);
            const auto& touchdowns = flight.summary().touchdowns;
            if (!touchdowns.empty() && flight.time() > touchdowns.front().time + 3.0) {
                break;
            }
        }
        const kex::FlightSummary& sum = flight.summary();
        ASSERT_FALSE(sum.touchdowns.empty()) << "it comes down";
        const kex::FlightTouchdown& first = sum.touchdowns.front();
        EXPECT_GT(first.time, cut);
        EXPECT_FALSE(first.crashed) << "sinking " << first.sinkRate << " m/s, pitch " << first.pitch;
        EXPECT_FALSE(sum.crashTime) << "crashed at " << sum.crashTime.value_or(0);
    }
}

TEST(SampleFlights, TheGroundProbeSeesTheGroundAndNotTheAircraftItself) {
    // The aircraft's own colliders are on a layer the probe leaves out (2), the tool's ground on one it sees.
    auto flight = fly("trainer.gltf", 3.0, [](double) { return FlightControls{}; });
    ASSERT_TRUE(flight);
    const kex::GAircraft& a = flight->aircraft();
    EXPECT_NEAR(a.yPositionOfGround, 0.0f, 1e-4f);
    EXPECT_GT(a.distanceToGround, 0.8f); // from the centre of mass, about its height above the ground
    EXPECT_LT(a.distanceToGround, 2.0f);
}

TEST(SampleFlights, JetTakesOffWithAfterburner) {
    auto flight = fly("jet.gltf", 30.0, [](double t) {
        FlightControls c;
        c.throttle = 2.0f;                    // full afterburner
        c.elevator = t < 14.0 ? 0.7f : 0.56f; // rotate, then ease off as the speed builds
        return c;
    });
    ASSERT_TRUE(flight);
    const kex::FlightSummary& sum = flight->summary();
    ASSERT_TRUE(sum.liftOffTime);
    EXPECT_LT(*sum.liftOffTime, 15.0);
    ASSERT_TRUE(sum.clearTime);
    EXPECT_GT(flight->sample().altitude, 100.0f);
    EXPECT_GT(flight->sample().climb, 10.0f);
    EXPECT_FALSE(sum.crashTime);
    EXPECT_GT(flight->sample().revolutions, 100000.0f) << "the afterburner runs";
}

TEST(SampleFlights, TwoFlightsGiveTheSameBits) {
    std::vector<FlightSample> runs[2];
    for (auto& samples : runs) {
        auto flight = fly(
            "trainer.gltf", 25.0, [](double) { return trainerTakeOff(); },
            [&](const FlightSample& s) { samples.push_back(s); });
        ASSERT_TRUE(flight);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        const FlightSample& a = runs[0][i];
        const FlightSample& b = runs[1][i];
        // Exact comparisons on purpose: the same build must repeat itself bit for bit.
        ASSERT_EQ(a.position, b.position) << "step " << i;
        ASSERT_EQ(a.airspeed, b.airspeed) << "step " << i;
        ASSERT_EQ(a.climb, b.climb) << "step " << i;
        ASSERT_EQ(a.pitch, b.pitch) << "step " << i;
        ASSERT_EQ(a.roll, b.roll) << "step " << i;
        ASSERT_EQ(a.heading, b.heading) << "step " << i;
        ASSERT_EQ(a.revolutions, b.revolutions) << "step " << i;
        ASSERT_EQ(a.onGround, b.onGround) << "step " << i;
    }
    EXPECT_FALSE(runs[0].back().onGround) << "the compared flight includes the lift-off";
}

// The model file names each gear's visible wheel; rolling down the runway turns it.
TEST(SampleFlights, TrainerWheelsNamedInTheModelSpinAsItRolls) {
    auto flight = fly("trainer.gltf", 6.0, [](double) { return trainerTakeOff(); });
    ASSERT_TRUE(flight);
    const auto gears = flight->root().getComponentsInChildren<kex::GLandingGear>();
    ASSERT_EQ(gears.size(), 3u);
    for (const kex::GLandingGear* gear : gears) {
        const std::string name = gear->gameObject().name();
        ASSERT_TRUE(gear->visibleWheelRotating) << name;
        EXPECT_EQ(gear->visibleWheelRotating->gameObject().name(), name + "_wheel");
        EXPECT_EQ(gear->visibleWheelRotatingAxis, kex::GLandingGearRotatingAxis::right);
        EXPECT_EQ(gear->gAircraft.get(), &flight->aircraft()) << name;
        const engine::Quaternion turned = gear->visibleWheelRotating->localRotation();
        EXPECT_LT(std::fabs(turned.w), 0.9999f) << name << ": the visible wheel has turned";
        EXPECT_NEAR(turned.y, 0.0f, 1e-5f) << name << ": about its right axis only";
        EXPECT_NEAR(turned.z, 0.0f, 1e-5f) << name;
    }
}

} // namespace
