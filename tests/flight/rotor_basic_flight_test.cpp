/*
 * Flies the helicopter from its model file through HeadlessFlight and checks the outcome in flight
 * terms: height, attitude, heading, speed and rotor rpm. The fixture loads a fresh flight for each
 * test, and fly() runs a control function before every step. That function often reads the latest
 * sample and sets the collective from it, which closes the height loop. Elevator, ailerons and
 * rudder are centred at 0.5, while the throttle is held between 0 and 1 by the height hold. A test
 * that needs a second flight must release the first before loading again.
 */
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "flight/tools/flight_fly_tool.hpp"
#include "flight/tools/headless_flight.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The sample helicopter flown by the basic rotor model over flat ground with the real physics: skids,
// lift-off, a height hold on the collective, cyclic, pedals, over-speed, determinism and finiteness.

namespace {

using engine::Vector3;
using kex::FlightControls;
using kex::GAircraft;
using kex::HeadlessFlight;

// Step rate given to the loader: one step is 0.02 s, so a flight of 8 s takes 400 steps.
constexpr float kHz = 50.0f;
/// Collective that carries the sample's weight at sea level: b = 1 / (991 × 1.1 × 0.005 × 0.986) ≈ 0.186
/// with its even lift shares, less the bias offset 0.05.
constexpr float kHoverCollective = 0.136f;

std::string helicopterFile() {
    return std::string(KEX_CONTENT_DIR) + "/aircraft/helicopter.gltf";
}

class HelicopterFlight : public ::testing::Test {
  protected:
    void SetUp() override { flight = load(); }
    void TearDown() override { flight.reset(); }

    // Returns null when loading fails. EXPECT records the failure but does not end the test, so
    // each test opens with ASSERT_TRUE(flight) before it touches the pointer.
    static std::unique_ptr<HeadlessFlight> load() {
        auto f = HeadlessFlight::load(helicopterFile(), kHz);
        EXPECT_TRUE(f) << f.error();
        return f ? std::move(*f) : nullptr;
    }

    /// A simple height hold on the collective: trim plus proportional and rate terms.
    static float holdHeight(const HeadlessFlight& f, float target) {
        const kex::FlightSample& s = f.sample();
        // On target and not climbing this gives the trim, 0.136. At 2 m below while climbing 1 m/s
        // it gives 0.136 + 0.1 - 0.08 = 0.156. At 18 m below and at rest the sum is 1.036 and is
        // cut to 1. There is no integral term, so an error in the trim stays as a constant height
        // offset.
        return std::clamp(kHoverCollective + 0.05f * (target - s.altitude) - 0.08f * s.climb, 0.0f, 1.0f);
    }
    /// Flies for the given time; control is called before every step.
    void fly(float seconds, const std::function<void(FlightControls&)>& control) {
        // Rounded to the nearest step rather than cut off, so a product that lands just below a
        // whole number does not lose a step.
        const int n = static_cast<int>(std::lround(seconds * kHz));
        for (int i = 0; i < n; ++i) {
            // The same controls object is passed every time and keeps its values between steps and
            // between calls of fly(). A channel that one function moves stays there until another
            // sets it back, which is why later phases write 0.5 explicitly.
            control(controls);
            flight->step(controls);
        }
    }
    /// Takes off and holds the height until the rotor has run up.
    void climbTo(float height, float seconds) {
        fly(seconds, [&](FlightControls& c) { c.throttle = holdHeight(*flight, height); });
    }
    [[nodiscard]] engine::Rigidbody& body() const { return *flight->aircraft().body(); }
    // The reference belongs to the current flight, so it must not be kept across flight.reset().
    [[nodiscard]] GAircraft::LabeledSurfaceDriveDesc& rotor() const {
        return *flight->aircraft().labeled_surfacedrives[0];
    }
    [[nodiscard]] Vector3 velocity() const { return body().velocity(); }

    // Constructed before SetUp runs, so the capture is already in place while the aircraft loads.
    engine::LogCapture log;
    std::unique_ptr<HeadlessFlight> flight;
    FlightControls controls;
};

TEST_F(HelicopterFlight, StaysOnItsSkidsAtIdleWhileTheRotorRunsUp) {
    ASSERT_TRUE(flight);
    const Vector3 start = flight->root().transform().position();
    fly(20.0f, [](FlightControls& c) { c.throttle = 0.0f; });
    const kex::FlightSample& s = flight->sample();
    EXPECT_TRUE(s.onGround);
    EXPECT_LT(s.altitude, 0.05f);
    // Measured from the position before the first step, so the settling onto the skids counts
    // towards the 0.3 m as well as any creeping over the 20 s.
    EXPECT_LT(Vector3::distance(s.position, start), 0.3f);
    EXPECT_LT(std::fabs(s.pitch), 1.0f);
    EXPECT_LT(std::fabs(s.roll), 1.0f);
    EXPECT_FALSE(s.crashed);
    EXPECT_GT(s.revolutions, 600.0f) << "the rotor runs up toward its 700 rpm on the ground";
    EXPECT_FALSE(flight->summary().liftOffTime);
}

TEST_F(HelicopterFlight, LiftsOffWithCollective) {
    ASSERT_TRUE(flight);
    fly(3.0f, [](FlightControls& c) { c.throttle = 0.0f; });
    EXPECT_TRUE(flight->sample().onGround);
    // 0.3 is more than twice the hover collective of 0.136, so the aircraft must climb once the
    // rotor is fast enough.
    fly(10.0f, [](FlightControls& c) { c.throttle = 0.3f; });
    // The time is empty until lift-off, so this has to be an ASSERT: the next line dereferences
    // it.
    ASSERT_TRUE(flight->summary().liftOffTime);
    EXPECT_GT(*flight->summary().liftOffTime, 3.0);
    EXPECT_GT(flight->sample().altitude, 10.0f);
    EXPECT_GT(flight->sample().climb, 2.0f);
    EXPECT_LT(std::fabs(flight->sample().pitch), 5.0f);
    EXPECT_FALSE(flight->sample().crashed);
}

TEST_F(HelicopterFlight, HoldsAHoverWithinHalfAMetreForThirtySeconds) {
    ASSERT_TRUE(flight);
    constexpr float kTarget = 10.0f;
    climbTo(kTarget, 20.0f);
    // Starting values far outside any height flown, so the first sample replaces both.
    float low = 1e9f;
    float high = -1e9f;
    fly(30.0f, [&](FlightControls& c) {
        c.throttle = holdHeight(*flight, kTarget);
        // The control function runs before the step, so the first height recorded is the one at
        // the end of the climb. A climb that has not settled within its 20 s therefore fails the
        // hover limits.
        low = std::min(low, flight->sample().altitude);
        high = std::max(high, flight->sample().altitude);
    });
    EXPECT_GT(low, kTarget - 0.5f);
    EXPECT_LT(high, kTarget + 0.5f);
    EXPECT_LT(std::fabs(flight->sample().pitch), 3.0f);
    EXPECT_LT(std::fabs(flight->sample().roll), 3.0f);
    EXPECT_FALSE(flight->sample().crashed);
}

TEST_F(HelicopterFlight, CyclicForwardPitchesTheNoseDownAndTheForwardSpeedLevelsOff) {
    ASSERT_TRUE(flight);
    climbTo(20.0f, 12.0f);
    // Taken after the climb, so drift during take-off does not count as distance flown or as
    // sideways error.
    const Vector3 start = flight->sample().position;
    // Forward cyclic (below 0.5) for one second, then centred: the model holds the attitude it was given.
    int step = 0;
    fly(1.0f, [&](FlightControls& c) {
        c.throttle = holdHeight(*flight, 20.0f);
        c.elevator = 0.45f;
        ++step;
    });
    EXPECT_LT(flight->sample().pitch, -5.0f);
    const auto hold = [&](FlightControls& c) {
        c.throttle = holdHeight(*flight, 20.0f);
        // Centring has to be written out, since the elevator would otherwise stay at 0.45 from the
        // previous phase.
        c.elevator = 0.5f;
    };
    fly(24.0f, hold);
    // One second of cyclic plus 24 s of holding makes 25 s; the next reading comes 5 s later. At
    // 20 m/s the two may differ by 0.6 m/s, so an aircraft that is still accelerating noticeably
    // fails.
    const float speedAt25 = velocity().z;
    fly(5.0f, hold);
    const float speedAt30 = velocity().z;
    const kex::FlightSample& s = flight->sample();
    EXPECT_LT(s.pitch, -5.0f) << "nose down";
    EXPECT_GT(speedAt30, 15.0f) << "flying forward";
    EXPECT_GT(s.position.z - start.z, 300.0f);
    EXPECT_LT(std::fabs(s.position.x - start.x), 5.0f) << "straight ahead";
    EXPECT_NEAR(speedAt30, speedAt25, 0.03f * speedAt30) << "the speed has levelled off";
    EXPECT_NEAR(s.altitude, 20.0f, 2.0f);
    EXPECT_FALSE(s.crashed);
}

struct PedalCase {
    const char* reason;
    float rudder;
    float turn; ///< sign of the heading change
};

// GoogleTest finds this by argument-dependent lookup and prints the reason for a case instead of
// its raw bytes.
void PrintTo(const PedalCase& c, std::ostream* os) {
    *os << c.reason;
}

// Both rows move the pedal 0.2 from its centre, so the two directions are tested with equal input.
const PedalCase kPedalCases[] = {
    {"right pedal (above 0.5) pushes the tail left and turns the nose right", 0.7f, 1.0f},
    {"left pedal turns it left", 0.3f, -1.0f},
};

class HelicopterPedals : public HelicopterFlight, public ::testing::WithParamInterface<PedalCase> {};

TEST_P(HelicopterPedals, TurnTheNoseTheWayThePedalSays) {
    ASSERT_TRUE(flight);
    const PedalCase& k = GetParam();
    climbTo(10.0f, 12.0f);
    const float before = flight->sample().heading;
    fly(1.0f, [&](FlightControls& c) {
        c.throttle = holdHeight(*flight, 10.0f);
        c.rudder = k.rudder;
    });
    // The pedal is centred for another second before the heading is read, so the turn includes
    // whatever rotation carries on after the release.
    fly(1.0f, [&](FlightControls& c) {
        c.throttle = holdHeight(*flight, 10.0f);
        c.rudder = 0.5f;
    });
    float turn = flight->sample().heading - before;
    // Takes the short way round north. From 350 to 20 degrees the difference is -330, which
    // becomes +30, a right turn; from 10 to 350 it is 340, which becomes -20, a left turn.
    turn = turn > 180.0f ? turn - 360.0f : (turn < -180.0f ? turn + 360.0f : turn);
    // Multiplying by the expected sign lets one limit serve both cases: a left turn of -30 times
    // -1 is 30, while a turn the wrong way comes out negative and fails.
    EXPECT_GT(turn * k.turn, 20.0f) << "turned by " << turn << " degrees";
    EXPECT_LT(std::fabs(flight->sample().roll), 10.0f);
    EXPECT_FALSE(flight->sample().crashed);
}

INSTANTIATE_TEST_SUITE_P(Table, HelicopterPedals, ::testing::ValuesIn(kPedalCases));

/// What a fast pass with full forward cyclic did over its first half second.
struct FastPass {
    float pitch{0};   ///< degrees at the end
    float roll{0};    ///< degrees at the end
    float heading{0}; ///< change, degrees
    float jitter{0};  ///< sum of the step-to-step changes of the sideways acceleration, m/s
};

class HelicopterOverspeed : public HelicopterFlight {
  protected:
    /// Spins the rotor up on the ground, then puts the aircraft 300 m up at 150 m/s, level, and flies it
    /// with full forward cyclic and the height hold.
    FastPass fastPass(bool overspeedTerms) {
        // Clears what an earlier pass left in the channels, since the fixture's controls outlive
        // the flight they were used on.
        controls = {};
        fly(8.0f, [](FlightControls& c) { c.throttle = 0.0f; });
        // Switches off the pitch, roll and yaw terms together with their vibration on this
        // flight's drive only. Everything else stays the same, so the difference between two
        // passes comes from these terms.
        if (!overspeedTerms) {
            GAircraft::LabeledSurfaceDriveDesc& d = rotor();
            d.overspeedPitchFactorMultiplier = d.overspeedRollFactorMultiplier = 0.0f;
            d.overspeedYawFactorMultiplier = 0.0f;
            d.overspeedPitchFactorVibration = d.overspeedRollFactorVibration = 0.0f;
            d.overspeedYawFactorVibration = 0.0f;
        }
        flight->aircraft().placeAt(Vector3{0, 300, 0}, Vector3{0, 0, 0}, true, 150.0f);
        FastPass pass;
        // Read after the placement. Taken any earlier, the jump to 150 m/s would count as an
        // acceleration in the first sample.
        Vector3 previous = velocity();
        float previousSideways = 0.0f;
        fly(0.5f, [&](FlightControls& c) {
            c.throttle = holdHeight(*flight, 300.0f);
            c.elevator = 0.0f;
            const Vector3 v = velocity();
            // Velocity gained since the last call along the aircraft's own right axis. On the
            // first call nothing has been stepped yet, so it is zero.
            const float sideways = Vector3::dot(v - previous, flight->root().transform().right());
            // Sums changes of the gain, not the gain itself, so a steady sideways push hardly
            // counts. Gains of 0.1, 0.1, 0.1 add up to 0.1, while 0.1, -0.1, 0.1 add up to 0.1 +
            // 0.2 + 0.2 = 0.5.
            pass.jitter += std::fabs(sideways - previousSideways);
            previousSideways = sideways;
            previous = v;
        });
        pass.pitch = flight->sample().pitch;
        pass.roll = flight->sample().roll;
        // Makes the heading signed, so 350 becomes -10. The aircraft was placed with zero angles,
        // so this is also the change.
        pass.heading =
            flight->sample().heading > 180.0f ? flight->sample().heading - 360.0f : flight->sample().heading;
        return pass;
    }
};

TEST_F(HelicopterOverspeed, FastFlightFightsTheCyclicBanksYawsAndShakes) {
    ASSERT_TRUE(flight);
    const FastPass with = fastPass(true);
    // Must be read before the reset below, and it confirms that the pass was fast enough for the
    // over-speed terms to matter.
    EXPECT_GT(flight->aircraft().overspeed_tmp_z_filtered, 100.0f);
    flight.reset(); // one runtime at a time
    flight = load();
    ASSERT_TRUE(flight);
    const FastPass without = fastPass(false);
    // Nose down is negative, so a larger pitch means the nose has dropped less. A pass at -10
    // degrees beats one at -12.
    EXPECT_GT(with.pitch, without.pitch + 0.5f) << "the nose-up term holds the nose against full cyclic";
    EXPECT_GT(with.roll, 20.0f) << "it banks right";
    EXPECT_GT(with.heading, 2.0f) << "and yaws right";
    EXPECT_LT(std::fabs(without.roll), 1.0f);
    EXPECT_LT(std::fabs(without.heading), 1.0f);
    EXPECT_GT(with.jitter, 0.5f) << "the vibrators shake the velocity";
    EXPECT_LT(without.jitter, 0.01f);
}

TEST_F(HelicopterFlight, TailRotorAndRotorHeadTurnWithThePublishedShaft) {
    ASSERT_TRUE(flight);
    fly(6.0f, [](FlightControls& c) { c.throttle = 0.0f; });
    const GAircraft& a = flight->aircraft();
    const float shaft = rotor().drive_shaft;
    EXPECT_GT(shaft, 10.0f);
    EXPECT_FLOAT_EQ(kex::GPivot::getAnyPivot("drive1"), shaft);
    EXPECT_FLOAT_EQ(kex::GPivot::getAnyPivot("drive1.rpm"), rotor().drive_rpm);
    int found = 0;
    for (std::int32_t i = 0; i < a.labeled_surfacepivots_count; ++i) {
        const GAircraft::LabeledSurfacePivotDesc& p = *a.labeled_surfacepivots[static_cast<std::size_t>(i)];
        const std::string& name = p.node->name();
        // rfind with position 0 can match only at the start of the name, so this is a prefix test
        // and any suffix is accepted.
        if (name.rfind("tailrotor_pivot", 0) == 0) {
            // The pivot angle is not wrapped at 360. After 12.5 shaft turns the tail rotor stands
            // at 12.5 × 360 × 4 = 18000 degrees and the rotor head at 4500.
            EXPECT_FLOAT_EQ(p.localEulerAngles.x, shaft * 360.0f * 4.0f) << "four turns per rotor turn";
            ++found;
        } else if (name.rfind("rotorhead_pivot", 0) == 0) {
            EXPECT_FLOAT_EQ(p.localEulerAngles.y, shaft * 360.0f);
            ++found;
        }
    }
    // Without this count the test would pass when no pivot name matched, as the loop would then
    // check nothing.
    EXPECT_EQ(found, 2);
}

/// Lift-off, hover, a cyclic pulse, a pedal turn and a climb, as one timed flight.
void scriptedControls(const HeadlessFlight& f, FlightControls& c) {
    // Everything below depends on flight time and the latest sample alone, so equal flights
    // receive equal inputs.
    const double t = f.time();
    // The target jumps by 15 m at 30 s. From a steady hover that raises the collective from 0.136
    // to 0.886, still below the clamp.
    const float target = t < 30.0 ? 10.0f : 25.0f;
    c.throttle = std::clamp(
        kHoverCollective + 0.05f * (target - f.sample().altitude) - 0.08f * f.sample().climb, 0.0f, 1.0f);
    // The pulses come one after another, at 15, 18 and 20 s, and each channel returns to 0.5 after
    // its own.
    c.elevator = t > 15.0 && t < 15.8 ? 0.45f : 0.5f;
    c.ailerons = t > 18.0 && t < 18.3 ? 0.6f : 0.5f;
    c.rudder = t > 20.0 && t < 21.0 ? 0.8f : 0.5f;
}

TEST_F(HelicopterFlight, TwoFlightsWithTheSameInputsGiveTheSameBits) {
    ASSERT_TRUE(flight);
    struct End {
        // Held by value, because the first flight is destroyed before the second one runs.
        Vector3 position, velocity, angularVelocity;
        engine::Quaternion rotation;
        float rpm, shaft, pitchTerm;
    };
    // Captures by reference and goes through the flight member, so the second call flies the newly
    // loaded aircraft.
    const auto run = [&] {
        for (int i = 0; i < static_cast<int>(40.0f * kHz); ++i) {
            scriptedControls(*flight, controls);
            flight->step(controls);
        }
        const engine::Transform& t = flight->root().transform();
        return End{t.position(),
                   velocity(),
                   body().angularVelocity(),
                   t.rotation(),
                   rotor().drive_rpm,
                   rotor().drive_shaft,
                   flight->aircraft().engine_force_pitch_filtered};
    };
    const End first = run();
    flight.reset(); // one runtime at a time
    flight = load();
    ASSERT_TRUE(flight);
    // The script sets four channels, but resetting the whole struct makes the second run start
    // from the same controls as the first.
    controls = {};
    const End second = run();
    // Two aircraft that never left the ground could also match, so the height shows that the
    // script really flew.
    EXPECT_GT(first.position.y, 20.0f) << "the script flew";
    // Exact comparison without tolerance: a difference in the last digit fails, and so does NaN,
    // which is not equal to itself.
    EXPECT_EQ(first.position, second.position);
    EXPECT_EQ(first.velocity, second.velocity);
    EXPECT_EQ(first.angularVelocity, second.angularVelocity);
    EXPECT_EQ(first.rotation.x, second.rotation.x);
    EXPECT_EQ(first.rotation.y, second.rotation.y);
    EXPECT_EQ(first.rotation.z, second.rotation.z);
    EXPECT_EQ(first.rotation.w, second.rotation.w);
    EXPECT_EQ(first.rpm, second.rpm);
    EXPECT_EQ(first.shaft, second.shaft);
    EXPECT_EQ(first.pitchTerm, second.pitchTerm);
}

TEST(HelicopterChannels, AnyChannelValueLeavesTheFlightFinite) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float values[] = {-1e30f, 1e30f, kInf, -kInf, std::numeric_limits<float>::quiet_NaN()};
    engine::LogCapture log;
    // Four channels times five values make 20 flights. Each starts from a fresh load, so one bad
    // value cannot affect the next case, and f is destroyed at the end of each pass before another
    // flight is loaded.
    for (int channel = 0; channel < 4; ++channel) {
        for (const float v : values) {
            auto loaded = HeadlessFlight::load(helicopterFile(), kHz);
            ASSERT_TRUE(loaded) << loaded.error();
            std::unique_ptr<HeadlessFlight> f = std::move(*loaded);
            FlightControls c;
            for (int i = 0; i < static_cast<int>(8.0f * kHz); ++i) {
                c.throttle = kHoverCollective + 0.1f;
                // All channels get normal values on each step, and then just the one under test is
                // overwritten. From 6 s to the end at 8 s that is about 100 steps with the extreme
                // value.
                c.elevator = c.ailerons = c.rudder = 0.5f;
                if (f->time() >= 6.0) { // once the rotor has run up and lifted off
                    float* channels[] = {&c.throttle, &c.elevator, &c.ailerons, &c.rudder};
                    *channels[channel] = v;
                }
                f->step(c);
            }
            const std::string where = "channel " + std::to_string(channel) + " value " + std::to_string(v);
            const engine::Rigidbody& b = *f->aircraft().body();
            const engine::Quaternion q = f->root().transform().rotation();
            EXPECT_TRUE(f->root().transform().position().isFinite()) << where;
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
                << where;
            EXPECT_TRUE(b.velocity().isFinite()) << where;
            EXPECT_TRUE(b.angularVelocity().isFinite()) << where;
            const GAircraft& a = f->aircraft();
            const GAircraft::LabeledSurfaceDriveDesc& d = *a.labeled_surfacedrives[0];
            EXPECT_TRUE(std::isfinite(d.drive_rpm) && std::isfinite(d.drive_shaft)) << where;
            // The filters are checked as well as the motion because they carry their value from
            // step to step: a NaN that got into one would stay there.
            EXPECT_TRUE(
                std::isfinite(a.engine_force_common_filtered) &&
                std::isfinite(a.engine_force_pitch_filtered) && std::isfinite(a.engine_force_roll_filtered) &&
                std::isfinite(a.engine_force_yaw_filtered) && std::isfinite(a.engine_force_dumper_filtered))
                << where;
        }
    }
}

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// The arguments are views, so the strings behind them must live until the call returns. A
// temporary built inside the call expression does; the result holds its own copies of the output.
ToolRun flyTool(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = kex::runFlightFlyTool(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(HelicopterFlyTool, SummarySaysWhenTheSkidsLeftTheGround) {
    const std::string file = helicopterFile();
    const ToolRun up = flyTool({file, "--seconds", "12", "--throttle", "0.3"});
    ASSERT_EQ(up.code, 0) << up.err;
    const std::string line = "skids left the ground: ";
    const std::size_t at = up.out.find(line);
    ASSERT_NE(at, std::string::npos) << up.out;
    EXPECT_EQ(up.out.find("lift-off:"), std::string::npos) << "no wheels, no wheel lift-off line";
    // Reads the number directly after the label and stops at the first character that does not
    // belong to it. If the text says "not reached", strtod returns 0 and the lower limit below
    // fails.
    const double seconds = std::strtod(up.out.c_str() + at + line.size(), nullptr);
    EXPECT_GT(seconds, 2.0) << "after the start-up steps and the rotor's run-up";
    EXPECT_LT(seconds, 8.0);
    EXPECT_NE(up.out.find("crashed: no"), std::string::npos);

    // No throttle argument is given here, and the aircraft is expected to stay down for the whole
    // 4 s.
    const ToolRun idle = flyTool({file, "--seconds", "4"});
    ASSERT_EQ(idle.code, 0) << idle.err;
    EXPECT_NE(idle.out.find("skids left the ground: not reached"), std::string::npos) << idle.out;

    // An aircraft on wheels keeps its lift-off line.
    const ToolRun trainer =
        flyTool({std::string(KEX_CONTENT_DIR) + "/aircraft/trainer.gltf", "--seconds", "1"});
    ASSERT_EQ(trainer.code, 0) << trainer.err;
    EXPECT_NE(trainer.out.find("lift-off: not reached"), std::string::npos) << trainer.out;
    EXPECT_EQ(trainer.out.find("skids"), std::string::npos);
}

} // namespace
