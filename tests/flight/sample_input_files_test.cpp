/*
 * Flies the sample aircraft through headless flights with their timed control files and checks how
 * each flight went. flyWithFile parses the control file, loads the model, optionally places it in
 * the air and then steps it 50 times per simulated second, applying the due controls before each
 * step. It hands back the flight object itself, so a test can read both the summary gathered on
 * the way and the last sample. Before using that flight a test has to check that it is not null.
 */
#include "flight/g_aircraft.hpp"
#include "flight/tools/headless_flight.hpp"
#include "flight/tools/timed_controls.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

// The timed input files shipped next to the sample models fly as their comments promise.

namespace {

using kex::FlightSummary;
using kex::HeadlessFlight;

std::string content(const std::string& file) {
    return std::string(KEX_CONTENT_DIR) + "/aircraft/" + file;
}

struct Flown {
    // Null when the model did not load or the input file did not parse.
    std::unique_ptr<HeadlessFlight> flight;
    // Largest horizontal distance from the starting point reached at the end of a step, not the
    // distance at the end of the flight.
    double maxGroundDistance{0};
    // The huge start value lets the first counted sample win; it stays in place if the start-up
    // steps never finish.
    float minAltitude{1e9f}; ///< lowest altitude once the start-up steps are over, m
};

/// A start in the air, as --start-altitude and --start-speed give it.
struct AirStart {
    float altitude{0}; ///< m; 0 starts on the ground
    float speed{0};    ///< m/s
};

/// Flies the model for `seconds` with the shipped input file, as `kexcity flight fly` would.
Flown flyWithFile(const std::string& model, const std::string& input, double seconds, AirStart air = {}) {
    // A file that cannot be opened just leaves the text empty here, so the outcome then depends on
    // what the parser says about empty text.
    std::ifstream in(content(input));
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = kex::TimedControls::parse(text.str());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in
    // functions returning void.
    EXPECT_TRUE(parsed.ok()) << input << ": " << parsed.error;
    Flown flown;
    auto loaded = HeadlessFlight::load(content(model), 50.0f);
    EXPECT_TRUE(loaded) << loaded.error();
    if (loaded) {
        flown.flight = std::move(*loaded);
    }
    // A parse failure also drops a loaded flight, so the callers' single null check covers both
    // failures.
    if (!flown.flight || !parsed.ok()) {
        flown.flight.reset();
        return flown;
    }
    if (air.altitude > 0) {
        flown.flight->startInTheAir(air.altitude, air.speed);
    }
    kex::FlightControls controls;
    // Rounding instead of truncating keeps a product just under a whole number from losing a step;
    // 150 s gives 7500 steps.
    const auto steps = static_cast<long>(std::llround(seconds * 50.0));
    // Read after the air start, so distances count from where the flight really begins.
    const engine::Vector3 start = flown.flight->sample().position;
    for (long n = 1; n <= steps; ++n) {
        // The time is that of the step's beginning: step 1 applies what is due at 0 s, step 51
        // what is due at 1 s. The controls live outside the loop, so settings carry over to later
        // steps.
        parsed.controls.applyDue(static_cast<double>(n - 1) / 50.0, controls);
        flown.flight->step(controls);
        const engine::Vector3 d = flown.flight->sample().position - start;
        // Height is left out by using x and z only. Widening to double makes both arguments of
        // std::max the same type.
        flown.maxGroundDistance = std::max(flown.maxGroundDistance, std::hypot(double{d.x}, double{d.z}));
        if (flown.flight->aircraft().simulationFirstFrames_complete) {
            flown.minAltitude = std::min(flown.minAltitude, flown.flight->sample().altitude);
        }
    }
    return flown;
}

TEST(SampleInputFiles, TrainerCircuitLandsOnItsWheels) {
    const Flown f = flyWithFile("trainer.gltf", "trainer-circuit.csv", 150.0);
    ASSERT_TRUE(f.flight);
    const FlightSummary& s = f.flight->summary();
    ASSERT_TRUE(s.liftOffTime);
    EXPECT_NEAR(s.liftOffDistance, 250.0f, 25.0f);
    ASSERT_TRUE(s.clearTime);
    ASSERT_TRUE(s.climbAt60);
    EXPECT_GT(*s.climbAt60, 2.0f); // about 2.7 m/s (530 ft/min)
    EXPECT_FALSE(s.crashTime) << "crashed at " << s.crashTime.value_or(0);
    EXPECT_FALSE(s.invertedTime);
    // ASSERT, since the first touchdown is indexed next.
    ASSERT_EQ(s.touchdowns.size(), 1u) << "one landing, no bounce";
    const kex::FlightTouchdown& t = s.touchdowns[0];
    EXPECT_GT(t.time, 60.0) << "after the throttle cut";
    EXPECT_LT(t.sinkRate, 3.0f);
    EXPECT_NEAR(t.roll, 0.0f, 5.0f) << "on its wheels, not a wing";
    EXPECT_GT(t.pitch, -3.0f) << "not nose first";
    const kex::FlightSample& end = f.flight->sample();
    EXPECT_TRUE(end.onGround);
    EXPECT_LT(end.groundSpeed, 0.5f) << "the brakes stopped it";
}

TEST(SampleInputFiles, JetTakesOffOnAfterburner) {
    const Flown f = flyWithFile("jet.gltf", "jet-takeoff.csv", 30.0);
    ASSERT_TRUE(f.flight);
    const FlightSummary& s = f.flight->summary();
    ASSERT_TRUE(s.liftOffTime);
    EXPECT_LT(*s.liftOffTime, 15.0);
    // Accepts 78 to 94 m/s.
    EXPECT_NEAR(s.liftOffAirspeed, 86.0f, 8.0f);
    EXPECT_FALSE(s.crashTime);
    EXPECT_TRUE(s.touchdowns.empty());
    EXPECT_GT(f.flight->sample().altitude, 100.0f);
    EXPECT_GT(f.flight->sample().climb, 10.0f);
}

TEST(SampleInputFiles, JetStrafingPassBurstsEveryRoundOnTheGround) {
    // 300 m up at 300 knots: 300 × 1852 / 3600 is about 154.3 m/s.
    const Flown f = flyWithFile("jet.gltf", "jet-strafe.csv", 30.0, {300.0f, 300.0f * 1852.0f / 3600.0f});
    ASSERT_TRUE(f.flight);
    const FlightSummary& s = f.flight->summary();
    ASSERT_TRUE(s.hasGuns);
    // Four seconds of both guns at five rounds a second each, alternating.
    EXPECT_GE(s.shots, 34);
    // 4 s × 2 guns × 5 rounds is 40, so the band leaves a few rounds of slack for when the trigger
    // goes down and up.
    EXPECT_LE(s.shots, 42);
    // Equality also needs the last round to have landed before the 30 s are over.
    EXPECT_EQ(s.impacts, s.shots) << "every round of the dive reaches the ground";
    EXPECT_EQ(s.explosions, s.impacts);
    EXPECT_FALSE(s.crashTime);
    EXPECT_TRUE(s.touchdowns.empty());
    // From 300 m, these two limits ask for a dive that loses between 100 and 180 m.
    EXPECT_GT(f.minAltitude, 120.0f) << "it pulls out well above the ground";
    EXPECT_LT(f.minAltitude, 200.0f) << "after a real dive";
}

TEST(SampleInputFiles, HelicopterLiftsOffFliesAndLandsOnItsSkids) {
    const Flown f = flyWithFile("helicopter.gltf", "helicopter-hop.csv", 90.0);
    ASSERT_TRUE(f.flight);
    const FlightSummary& s = f.flight->summary();
    ASSERT_TRUE(s.onSkids);
    ASSERT_TRUE(s.liftOffTime);
    EXPECT_NEAR(*s.liftOffTime, 20.3, 1.0);
    EXPECT_GT(s.maxAltitude, 8.0f);
    EXPECT_LT(s.maxAltitude, 25.0f);
    // Horizontal distance only, so hovering up and down on the spot would not pass.
    EXPECT_GT(f.maxGroundDistance, 80.0) << "it flew forward";
    EXPECT_GT(s.maxAirspeed, 4.0f);
    EXPECT_FALSE(s.crashTime) << "crashed at " << s.crashTime.value_or(0);
    EXPECT_FALSE(s.invertedTime);
    EXPECT_LT(s.maxBank, 5.0f);
    ASSERT_EQ(s.touchdowns.size(), 1u);
    const kex::FlightTouchdown& t = s.touchdowns[0];
    EXPECT_LT(t.sinkRate, 2.0f);
    EXPECT_LT(t.groundSpeed, 4.0f) << "no sliding landing";
    EXPECT_NEAR(t.pitch, 0.0f, 5.0f);
    EXPECT_NEAR(t.roll, 0.0f, 5.0f);
    EXPECT_LT(s.maxGroundSpeedTouching, 4.0f) << "never skated along on its skids";
    const kex::FlightSample& end = f.flight->sample();
    EXPECT_TRUE(end.onGround);
    EXPECT_LT(end.groundSpeed, 0.5f);
}

} // namespace
