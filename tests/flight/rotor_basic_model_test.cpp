/*
 * Checks one step of a helicopter rotor model against hand-worked numbers. The fixture builds a
 * neutral baseline, a test changes a few inputs, and step() hands the settings, the inputs and a
 * shared state to stepRotorBasic. That state carries the smoothed terms from one call to the next,
 * so a test either looks at a first step from rest, runs enough steps to settle, or sets a filter
 * to 1 to skip the lag. Tables of cases drive the parameterised tests, and the last test sweeps
 * extreme inputs to see that results stay finite.
 */
#include "flight/rotor_basic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

using engine::Vector3;
using kex::rotor::LiftPoint;
using kex::rotor::OverspeedSettings;
using kex::rotor::RotorBasicInputs;
using kex::rotor::RotorBasicResult;
using kex::rotor::RotorBasicSettings;
using kex::rotor::RotorBasicShared;

// Many expected numbers below scale with this mass: the roll cut of 500 is a tenth of it, and the
// lift point limits of 500000 and 750000 are 100 and 150 times it. Changing it means reworking the
// tables that hold plain numbers.
constexpr float kMass = 5000.0f;
constexpr float kG = 9.81f;
/// π × dumperForceMultiplier × L² × kdrag with the defaults, L = 5 and kdrag 6.
constexpr double kDamper = 412.3340357836603;

// Uses the enumerator's value as the array index, so the LiftPoint values must stay in step with
// the order of liftForce.
float at(const RotorBasicResult& r, LiftPoint p) {
    return r.liftForce[static_cast<std::size_t>(p)];
}

float totalLift(const RotorBasicResult& r) {
    return r.liftForce[0] + r.liftForce[1] + r.liftForce[2] + r.liftForce[3];
}

/// A 5000 kg helicopter at rest, level, in air of the density bias (ρ = 1), its rotor fully spun up.
class RotorBasicModel : public ::testing::Test {
  protected:
    // Gives each test a baseline where common lift, stick moments and damping are all zero, so a
    // test that changes one input sees that input's effect alone.
    void SetUp() override {
        settings.bladeLength = 5.0f;
        in.mass = kMass;
        in.gravity = kG;
        // Equal to the bias, the air density gives a density factor of 1, which lets the expected
        // forces leave that factor out.
        in.airdensity = settings.basicRotorAirdensityBias;
        in.kdrag = 6.0f;
        in.poweredFactor = 1.0f;
        in.firstFramesComplete = true;
        in.throttle = -settings.throttleBiasOffset; // no common lift unless a case sets one
    }
    // Advances shared but leaves in as it was. The drive factor comes back only in the result, so
    // a test that wants it to run down must copy it into in.poweredFactor itself.
    RotorBasicResult step() { return kex::rotor::stepRotorBasic(settings, in, shared); }
    // Repeats the same inputs so the smoothed terms can settle, and returns the last result. With
    // n of 0 it returns a default result without stepping.
    RotorBasicResult steps(int n) {
        RotorBasicResult r;
        for (int i = 0; i < n; ++i) {
            r = step();
        }
        return r;
    }

    RotorBasicSettings settings;
    RotorBasicInputs in;
    // Smoothed terms kept between steps. GoogleTest builds a new fixture object for each test, so
    // no test inherits another's state.
    RotorBasicShared shared;
};

TEST_F(RotorBasicModel, HoverLiftIsCarriedByTheFourPointsAtTheirBaseGains) {
    in.throttle = 0.1f; // b = 0.15
    // Forty steps bring the smoothed common lift close enough to its target for the 0.05 tolerance
    // on forces of several thousand.
    const RotorBasicResult r = steps(40);
    // The settled common lift, about 40.47: 1.1 × the weight of 49050 × the collective 0.15 × the
    // climb factor 0.005. The front point then carries 205.5 × 40.47, about 8316.
    const double c = 1.1 * kMass * kG * 0.15 * 0.005;
    EXPECT_NEAR(at(r, LiftPoint::front), 205.5 * c, 0.05);
    EXPECT_NEAR(at(r, LiftPoint::rear), 205.5 * 2.1 * c, 0.05) << "the rear share is 1 + 1.1";
    EXPECT_NEAR(at(r, LiftPoint::left), 290.0 * c, 0.05);
    EXPECT_NEAR(at(r, LiftPoint::right), 290.0 * c, 0.05);
    EXPECT_FLOAT_EQ(r.speedGain, 0.0f) << "no horizontal airspeed";
    EXPECT_FLOAT_EQ(r.climb, 0.005f);
    EXPECT_FLOAT_EQ(r.authority, 0.1f);
    EXPECT_FLOAT_EQ(r.angularVelocityScale, 100.0f / 105.0f);
    EXPECT_FLOAT_EQ(r.tailForce, 0.0f);
    EXPECT_FALSE(r.shake);
    EXPECT_FLOAT_EQ(r.driveRpm, 700.0f);
    EXPECT_FLOAT_EQ(r.liftPointDistance, 0.5f);

    // At sea level (density 1.196) the same collective carries about the weight.
    in.airdensity = 1.196f;
    // One step is enough here: the common lift has already settled and the new density shows in
    // full at once. The four points add up to 1217.05 × c, or 1.00407 of the weight, and × 0.9858
    // that is 0.98981.
    const RotorBasicResult sea = step();
    EXPECT_NEAR(sea.density, 0.9858015, 1e-5);
    EXPECT_NEAR(totalLift(sea) / (kMass * kG), 0.98981, 1e-4);
}

// One stick or pedal position with the moments it should give before smoothing and before the lift
// point gains. On all three inputs 0.5 is neutral.
struct ControlCase {
    const char* reason;
    float f;
    float c;
    float rudder;
    float pitch; ///< raw terms
    float roll;
    float yaw;
};

// GoogleTest finds this by argument-dependent lookup and prints the reason when a case fails, so
// it must stay in the namespace of its type. The other PrintTo functions do the same for their
// tables.
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.reason;
}

// In hover the authority is 0.1: pitch (f − 0.5) × 2220, roll (c − 0.5) × 380 within ±0.1 m.
const ControlCase kControlCases[] = {
    {"neutral sticks give no moment", 0.5f, 0.5f, 0.5f, 0, 0, 0},
    {"forward cyclic (f below 0.5) lowers the front and raises the rear", 0.0f, 0.5f, 0.5f, -1110, 0, 0},
    {"back cyclic raises the front", 1.0f, 0.5f, 0.5f, 1110, 0, 0},
    {"right cyclic (c above 0.5) raises the left point", 0.5f, 1.0f, 0.5f, 0, 190, 0},
    {"left cyclic raises the right point", 0.5f, 0.0f, 0.5f, 0, -190, 0},
    {"a roll command is cut at a tenth of the mass", 0.5f, 10.0f, 0.5f, 0, 500, 0},
    {"and so is the other way", 0.5f, -10.0f, 0.5f, 0, -500, 0},
    {"right pedal", 0.5f, 0.5f, 1.0f, 0, 0, 25000},
    {"left pedal", 0.5f, 0.5f, 0.0f, 0, 0, -25000},
    {"pitch is not cut", -10.0f, 0.5f, 0.5f, -23310, 0, 0},
};

// Takes WithParamInterface instead of TestWithParam because the fixture already derives from Test,
// and a second Test base would make the class ambiguous.
class RotorBasicControls : public RotorBasicModel, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(RotorBasicControls, RawTermsAndTheirFirstSmoothedStepAtTheLiftPointsAndTail) {
    const ControlCase& k = GetParam();
    in.cyclicForward = k.f;
    in.cyclicSide = k.c;
    in.rudder = k.rudder;
    // A single step from rest, so each smoothed term is exactly a tenth of its raw one. The
    // largest pitch case, −23310, puts 479020 on the front and rear points, just inside their
    // limit of 500000.
    const RotorBasicResult r = step();
    EXPECT_NEAR(r.rawPitch, k.pitch, 0.01f);
    EXPECT_NEAR(r.rawRoll, k.roll, 0.01f);
    EXPECT_NEAR(r.rawYaw, k.yaw, 0.01f);
    // One step of the 0.1 filters from rest; no common lift, no damper.
    EXPECT_NEAR(at(r, LiftPoint::front), 205.5f * 0.1f * k.pitch, 0.05f);
    // The rear mirrors the front with the same gain, so the cyclic turns the aircraft without
    // adding lift. The larger rear share seen in hover belongs to the common lift alone.
    EXPECT_NEAR(at(r, LiftPoint::rear), -205.5f * 0.1f * k.pitch, 0.05f);
    EXPECT_NEAR(at(r, LiftPoint::left), 290.0f * 0.1f * k.roll, 0.05f);
    EXPECT_NEAR(at(r, LiftPoint::right), -290.0f * 0.1f * k.roll, 0.05f);
    EXPECT_NEAR(r.tailForce, -0.1f * k.yaw, 0.01f) << "the tail force pushes along −right for right pedal";
}

INSTANTIATE_TEST_SUITE_P(Table, RotorBasicControls, ::testing::ValuesIn(kControlCases));

// The expected roll adds m × (q − 1) against the turn. At a rate of 1.25, q is 3^(0.5^10) =
// 1.0010734, so −114 + 5.367 = −108.633; at 2.5, q is 3 and the correction of 10000 runs into the
// cut at 500.
struct RollRateCase {
    const char* reason;
    // Positive is a roll to the left, while a positive roll command is to the right, so the two
    // oppose each other when their signs agree.
    float rollRate; ///< radians per second about the forward axis
    float c;
    float roll; ///< raw roll term
};

void PrintTo(const RollRateCase& c, std::ostream* os) {
    *os << c.reason;
}

// Left cyclic 0.2 gives −114, right 0.8 gives +114; q = 3^((|w| / 2.5)^10).
const RollRateCase kRollRateCases[] = {
    {"a left command while rolling left is cut back and clamped", 2.5f, 0.2f, 500},
    {"a slow roll barely corrects", 1.25f, 0.2f, -108.6328f},
    {"a right command while rolling right is cut back and clamped", -2.5f, 0.8f, -500},
    {"a command against the roll is left alone", 2.5f, 0.8f, 114},
    {"no roll: q = 1", 0.0f, 0.8f, 114},
};

class RotorBasicRollRate : public RotorBasicModel, public ::testing::WithParamInterface<RollRateCase> {};

TEST_P(RotorBasicRollRate, CorrectsCommandsThatSpeedUpTheRoll) {
    const RollRateCase& k = GetParam();
    in.rollRate = k.rollRate;
    in.cyclicSide = k.c;
    EXPECT_NEAR(step().rawRoll, k.roll, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Table, RotorBasicRollRate, ::testing::ValuesIn(kRollRateCases));

// Expected damping for a level rotor with vertical flow only. A flow of 2 gives 4 × kDamper, about
// 1649, and full ground effect makes it ten times that when sinking.
struct DamperCase {
    const char* reason;
    float verticalAir; ///< world y of the air velocity, the rotor level
    bool groundSoft;
    float height;
    double dumper;
    // The reported factor, which depends on height and not on direction: it is still 10 when
    // climbing off the ground, although the damping then stays at 4 × kDamper.
    float groundLift;
};

void PrintTo(const DamperCase& c, std::ostream* os) {
    *os << c.reason;
}

const DamperCase kDamperCases[] = {
    {"sinking is resisted", -2.0f, false, 0.0f, 4.0 * kDamper, 1.0f},
    {"climbing is resisted", 2.0f, false, 0.0f, -4.0 * kDamper, 1.0f},
    {"sinking onto the ground is resisted ten times as hard", -2.0f, true, 0.0f, 40.0 * kDamper, 10.0f},
    {"five metres up the soft ground effect is down to its floor", -2.0f, true, 5.0f, 4.0 * kDamper, 1.0f},
    {"climbing off the ground is not helped", 2.0f, true, 0.0f, -4.0 * kDamper, 10.0f},
};

class RotorBasicDamper : public RotorBasicModel, public ::testing::WithParamInterface<DamperCase> {};

TEST_P(RotorBasicDamper, PushesAgainstFlowThroughTheDiscEquallyAtTheFourPoints) {
    const DamperCase& k = GetParam();
    in.airVelocity = {0, k.verticalAir, 0};
    in.groundEffectSoft = k.groundSoft;
    in.heightAboveGround = k.height;
    const RotorBasicResult r = step();
    // The tolerance is relative because the expected terms differ tenfold between cases.
    EXPECT_NEAR(r.rawDumper, k.dumper, std::fabs(k.dumper) * 1e-5);
    EXPECT_FLOAT_EQ(r.groundLift, k.groundLift);
    for (const float force : r.liftForce) {
        // Each point gets the smoothed term directly, without the 205.5 and 290 gains used for the
        // lift and the moments: 1649 raw gives about 165 at each.
        EXPECT_NEAR(force, 0.1 * k.dumper, std::fabs(k.dumper) * 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RotorBasicDamper, ::testing::ValuesIn(kDamperCases));

struct OverspeedCase {
    const char* reason;
    OverspeedSettings axis;
    float zf;
    float factor;
};

void PrintTo(const OverspeedCase& c, std::ostream* os) {
    *os << c.reason;
}

// Supplies the stock axes to the table below, so changing a default over-speed setting changes
// what those cases expect.
const RotorBasicSettings kDefaults{};

// The last row fills an OverspeedSettings by position, so it depends on the order of that struct's
// fields. A negative number has no real fractional power, and the case expects 0.1 there; a NaN
// would fail the comparison.
const OverspeedCase kOverspeedCases[] = {
    {"pitch at rest sits on its minimum", kDefaults.pitch, 0.0f, 0.1f},
    {"pitch at its offset speed still does", kDefaults.pitch, 85.0f, 0.1f},
    {"pitch at 150", kDefaults.pitch, 150.0f, 0.187246f},
    {"pitch far beyond is capped", kDefaults.pitch, 2000.0f, 20.0f},
    {"yaw at rest sits on its minimum", kDefaults.yaw, 0.0f, 1.0f},
    {"yaw at 150", kDefaults.yaw, 150.0f, 2.727594f},
    {"flying backward counts by magnitude", kDefaults.yaw, -150.0f, 2.727594f},
    {"roll at 150", kDefaults.roll, 150.0f, 0.241770f},
    {"a negative base has no real power", OverspeedSettings{-2, 262.5f, 0.1f, 20, -85, -0.1f, 1, 1, 3},
     150.0f, 0.1f},
};

// Needs no rotor fixture, because overspeedFactor is called with just an axis and a speed.
class RotorBasicOverspeed : public ::testing::TestWithParam<OverspeedCase> {};

TEST_P(RotorBasicOverspeed, GrowsWithForwardAirspeedWithinItsBounds) {
    const OverspeedCase& k = GetParam();
    EXPECT_NEAR(kex::rotor::overspeedFactor(k.axis, k.zf), k.factor, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, RotorBasicOverspeed, ::testing::ValuesIn(kOverspeedCases));

TEST_F(RotorBasicModel, FastForwardFlightRaisesTheNoseYawsRollsAndShakes) {
    shared.overspeedZFilter = 1.0f; // the smoothed airspeed is this step's
    in.airVelocity = {0, 0, 150};
    in.vibrationPitch = 0.3f;
    in.vibrationYaw = -0.2f;
    in.vibrationRoll = 0.1f;
    const RotorBasicResult r = step();
    // The model reports the factor above its resting minimum, so an aircraft at rest has an
    // over-speed of exactly zero. Here 0.187246 − 0.1 leaves 0.087246.
    const float oPitch = 0.187246f - 0.1f;
    const float oYaw = 2.727594f - 1.0f;
    // 5000 × 1.1 × 0.14177 is about 780, more than the 500 allowed, so this case exercises the
    // roll cut.
    const float oRoll = 0.241770f - 0.1f;
    EXPECT_NEAR(r.overspeedPitch, oPitch, 1e-5f);
    EXPECT_NEAR(r.overspeedYaw, oYaw, 1e-5f);
    EXPECT_NEAR(r.overspeedRoll, oRoll, 1e-5f);
    EXPECT_NEAR(r.rawPitch, kMass * 1.3f * oPitch, 0.05f) << "nose up; the cyclic has no say at this speed";
    // Yaw has no such cut: 5000 × 0.8 × 1.727594 passes through whole as about 6910.
    EXPECT_NEAR(r.rawYaw, kMass * 0.8f * oYaw, 0.05f);
    // The roll term is cut at a tenth of the mass.
    EXPECT_NEAR(r.rawRoll, std::min(kMass * 1.1f * oRoll, 0.1f * kMass), 0.05f);
    EXPECT_TRUE(r.shake);
    // Sideways shake follows the yaw over-speed and vertical shake the pitch one, each times its
    // own vibration input: 1.727594 × −0.2 is about −0.3455.
    EXPECT_NEAR(r.shakeRight, oYaw * -0.2f, 1e-5f);
    EXPECT_NEAR(r.shakeUp, oPitch * 0.3f, 1e-5f);
    EXPECT_NEAR(r.speedGain, 2.1544347f, 1e-5f);
    EXPECT_NEAR(r.angularVelocityScale, 0.9318625f, 1e-6f);
    // 0.15^(150 / 50) = 0.003375, below the cap of 0.1. The climb factor has the lower cap of
    // 0.005, and the same value is below that too.
    EXPECT_NEAR(r.authority, 0.003375f, 1e-6f);
    EXPECT_NEAR(r.climb, 0.003375f, 1e-6f) << "lift fades at this speed";

    // A drop point stands still: no over-speed, no shake.
    in.dropPoint = true;
    // The inputs still hold an airspeed of 150, so the zeros come from dropPoint alone.
    const RotorBasicResult dropped = step();
    EXPECT_FLOAT_EQ(shared.overspeedZ, 0.0f);
    EXPECT_FLOAT_EQ(dropped.overspeedPitch, 0.0f);
    EXPECT_FALSE(dropped.shake);
}

struct FullCyclicCase {
    const char* reason;
    float speed; ///< forward airspeed, smoothed over the step (filter 1)
    float pitch; ///< raw pitch term at full forward cyclic
};

void PrintTo(const FullCyclicCase& c, std::ostream* os) {
    *os << c.reason;
}

// Cyclic −555 × 20a with a = min(0.1, 0.15^(v/50)), over-speed + m × O_Pitch.
const FullCyclicCase kFullCyclicCases[] = {
    {"in hover full forward cyclic has full authority", 0.0f, -1110.0f},
    {"at 100 the authority has faded to 0.0225", 100.0f, -249.75f},
    {"at 140 the over-speed term outweighs it: the nose comes up", 140.0f, 226.78f},
};

class RotorBasicFullCyclic : public RotorBasicModel, public ::testing::WithParamInterface<FullCyclicCase> {};

// At 100 the over-speed is still on its minimum, so the cyclic acts alone: −11100 × 0.0225 =
// −249.75. At 140 the cyclic is down to about −54.7 while the over-speed adds about 281.5, leaving
// 226.78.
TEST_P(RotorBasicFullCyclic, CannotPushTheNoseDownPastTheOverspeed) {
    const FullCyclicCase& k = GetParam();
    shared.overspeedZFilter = 1.0f;
    in.airVelocity = {0, 0, k.speed};
    in.cyclicForward = 0.0f;
    EXPECT_NEAR(step().rawPitch, k.pitch, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Table, RotorBasicFullCyclic, ::testing::ValuesIn(kFullCyclicCases));

struct ClampCase {
    const char* reason;
    float throttle;
    float sign; ///< of the clamped forces
};

const ClampCase kClampCases[] = {
    {"a collective far beyond the weight", 1.0f, 1.0f},
    {"a collective far below zero", -2.0f, -1.0f},
};

void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << c.reason;
}

class RotorLiftPointClamps : public RotorBasicModel, public ::testing::WithParamInterface<ClampCase> {};

// The front and rear lift points stop at 100 × the mass, the left and right at 150 × the mass, whichever
// way the common lift runs away.
TEST_P(RotorLiftPointClamps, HoldEachPointWithinItsLimit) {
    // Makes the common lift so large that every point reaches its limit, whatever its gain or
    // share.
    settings.throttleBiasMultiplier = 1e6f;
    in.throttle = GetParam().throttle;
    const RotorBasicResult r = steps(10);
    // Stops the test early if the density is not 1, since the limits below are written without a
    // density factor.
    ASSERT_FLOAT_EQ(r.density, 1.0f);
    const float sign = GetParam().sign;
    EXPECT_FLOAT_EQ(at(r, LiftPoint::front), sign * 100.0f * kMass);
    // Same limit as the front although the rear share is larger, so the limit must act after the
    // share is applied.
    EXPECT_FLOAT_EQ(at(r, LiftPoint::rear), sign * 100.0f * kMass);
    EXPECT_FLOAT_EQ(at(r, LiftPoint::left), sign * 150.0f * kMass);
    EXPECT_FLOAT_EQ(at(r, LiftPoint::right), sign * 150.0f * kMass);
}

INSTANTIATE_TEST_SUITE_P(Collectives, RotorLiftPointClamps, ::testing::ValuesIn(kClampCases));

// Pins the default filter at 0.45: the first step gives 0.45 × 100 = 45, the second 45 + 0.45 ×
// (100 − 45) = 69.75.
TEST_F(RotorBasicModel, ForwardAirspeedIsSmoothedAcrossSteps) {
    in.airVelocity = {0, 0, 100};
    (void)step();
    EXPECT_FLOAT_EQ(shared.overspeedZ, 45.0f);
    (void)step();
    EXPECT_FLOAT_EQ(shared.overspeedZ, 69.75f);
}

struct ClimbCase {
    const char* reason;
    Vector3 air;
    float throttle;
    float climb;
    float authority;
};

void PrintTo(const ClimbCase& c, std::ostream* os) {
    *os << c.reason;
}

// Both factors are capped, the climb at 0.005 and the authority at 0.1. At 50 the fade is 0.15^1 =
// 0.15, above both caps, so nothing changes yet. Vertical flow shrinks the climb factor only when
// it has the same sign as the collective, and it leaves the authority alone.
const ClimbCase kClimbCases[] = {
    {"hover", {0, 0, 0}, 0.1f, 0.005f, 0.1f},
    {"a moderate climb stays on the cap", {0, 5.5f, 0}, 0.1f, 0.005f, 0.1f},
    {"climbing fast with collective up shrinks the lift", {0, 20, 0}, 0.1f, 0.000231013f, 0.1f},
    {"sinking with collective up stays on the cap", {0, -20, 0}, 0.1f, 0.005f, 0.1f},
    {"sinking with collective below zero shrinks it", {0, -20, 0}, -1.0f, 0.000231013f, 0.1f},
    {"at 50 across the disc the authority is still full", {0, 0, 50}, 0.1f, 0.005f, 0.1f},
    {"at 150 across the disc both fade", {150, 0, 0}, 0.1f, 0.003375f, 0.003375f},
};

class RotorBasicClimb : public RotorBasicModel, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(RotorBasicClimb, LiftAndAuthorityFadeWithSpeed) {
    const ClimbCase& k = GetParam();
    in.airVelocity = k.air;
    in.throttle = k.throttle;
    const RotorBasicResult r = step();
    // Relative tolerance, because the expected factors range from 0.005 down to about 0.00023.
    EXPECT_NEAR(r.climb, k.climb, k.climb * 1e-4f);
    EXPECT_NEAR(r.authority, k.authority, k.authority * 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, RotorBasicClimb, ::testing::ValuesIn(kClimbCases));

struct ShareCase {
    const char* reason;
    float forwardRear;
    float leftRight;
    float front; ///< multiples of the common lift
    float rear;
    float left;
    float right;
};

void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.reason;
}

// The two offsets work differently. Forward-rear adds lift to one end and takes none from the
// other, so −1.1 gives 1 and 2.1; left-right moves it across, so −0.3 gives 0.7 and 1.3, still 2
// in total.
const ShareCase kShareCases[] = {
    {"even shares", 0, 0, 1, 1, 1, 1},
    {"the preset's default moves lift to the rear", -1.1f, 0, 1, 2.1f, 1, 1},
    {"a positive offset moves it to the front", 0.5f, 0, 1.5f, 1, 1, 1},
    {"a positive left-right offset has no effect", 0, 0.3f, 1, 1, 1, 1},
    {"a negative one moves lift to the right", 0, -0.3f, 1, 1, 0.7f, 1.3f},
};

class RotorBasicShares : public RotorBasicModel, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(RotorBasicShares, SplitTheCommonLift) {
    const ShareCase& k = GetParam();
    settings.throttleForwardRearOffset = k.forwardRear;
    settings.throttleLeftRightOffset = k.leftRight;
    in.throttle = 0.1f;
    const RotorBasicResult r = steps(40);
    // Reads the smoothed common lift from the shared state, so the test checks the split alone and
    // not the formula behind the lift.
    const float c = shared.common;
    EXPECT_NEAR(at(r, LiftPoint::front), 205.5f * c * k.front, 0.05f);
    EXPECT_NEAR(at(r, LiftPoint::rear), 205.5f * c * k.rear, 0.05f);
    EXPECT_NEAR(at(r, LiftPoint::left), 290.0f * c * k.left, 0.05f);
    EXPECT_NEAR(at(r, LiftPoint::right), 290.0f * c * k.right, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Table, RotorBasicShares, ::testing::ValuesIn(kShareCases));

// Only the vertical part of each axis matters: −0.5 is the sine of 30° down and gives a pitch of
// 5000 × 0.5 × 0.001 = 2.5, while −0.342 gives a roll of about −34.2.
TEST_F(RotorBasicModel, SelfLevellingActsAgainstTheTilt) {
    // Nose 30° down: forward axis points down; right wing 20° down: right axis points down.
    in.driveForward = {0, -0.5f, 0.8660254f};
    in.driveRight = {0.9396926f, -0.3420201f, 0};
    const RotorBasicResult r = step();
    EXPECT_NEAR(r.rawPitch, kMass * 0.5f * 0.001f, 1e-3f) << "raises the front";
    // 0.02 of the mass per unit of tilt, faded by 0.1^((0/50)^2.5) = 1 in hover.
    EXPECT_NEAR(r.rawRoll, -kMass * 0.3420201f * 0.02f, 1e-3f) << "raises the right";
}

TEST_F(RotorBasicModel, UnpoweredRotorRunsDownButThePedalKeepsWorking) {
    settings.powered = false;
    in.throttle = 0.5f;
    in.rudder = 1.0f;
    RotorBasicResult r = step();
    EXPECT_FLOAT_EQ(r.poweredFactor, 0.995f);
    // The factor loses 0.5% a step, so after 3001 steps it is 0.995^3001, about 3e-7. That is
    // under the 1e-6 bound and leaves about 0.0002 of the 700 displayed.
    for (int i = 0; i < 3000; ++i) {
        // Feeds the result back as the next input; without this line each step would start again
        // from 1 and stay at 0.995.
        in.poweredFactor = r.poweredFactor;
        r = step();
    }
    EXPECT_LT(r.poweredFactor, 1e-6f);
    EXPECT_NEAR(totalLift(r), 0.0f, 1.0f);
    EXPECT_LT(r.driveRpm, 0.001f);
    EXPECT_NEAR(r.tailForce, -25000.0f, 0.5f);
}

// Until firstFramesComplete is set the factor holds its value. After that it closes 0.005 of the
// gap to 1 each step, the same rate at which an unpowered rotor runs down.
TEST_F(RotorBasicModel, DriveFactorWaitsForTheStartUpGrace) {
    in.poweredFactor = 0.0f;
    in.firstFramesComplete = false;
    EXPECT_FLOAT_EQ(step().poweredFactor, 0.0f);
    in.firstFramesComplete = true;
    EXPECT_FLOAT_EQ(step().poweredFactor, 0.005f);
}

TEST_F(RotorBasicModel, DisplayedSpeedVariesWithFlowThroughTheDisc) {
    in.airVelocity = {0, 10, 0};
    EXPECT_NEAR(step().driveRpm, 705.74359f, 1e-3f);
}

// Scales of zero or less are lifted to 0.1, which keeps them usable as divisors; the yaw scale is
// already at that floor and stays.
TEST_F(RotorBasicModel, SmallOverspeedScalesAreRaisedAndStoredBack) {
    settings.pitch.atSpeed = 0.0f;
    settings.roll.atSpeed = -5.0f;
    settings.yaw.atSpeed = 0.1f;
    in.airVelocity = {0, 3, 200};
    const RotorBasicResult r = step();
    EXPECT_FLOAT_EQ(r.pitchAtSpeed, 0.1f);
    EXPECT_FLOAT_EQ(r.rollAtSpeed, 0.1f);
    EXPECT_FLOAT_EQ(r.yawAtSpeed, 0.1f);
    // With the three scales at 0.1 each, the divisor is 0.3 and a flow of 3 gives 700 × 11 = 7700.
    EXPECT_NEAR(r.driveRpm, 700.0f * (1.0f + 3.0f / 0.3f), 0.01f);
    // One step smooths the airspeed of 200 to 90, just past the pitch offset of 85, and with so
    // small a scale that already reaches the cap of 20.
    EXPECT_FLOAT_EQ(r.overspeedPitch, 20.0f - 0.1f);
}

// A smoothing filter mixes its old value into the new one, so a NaN or an infinity would never
// leave it. The baseline targets are zero, so a restarted term must come out as exactly 0.
TEST_F(RotorBasicModel, SmoothedTermThatIsNotANumberRestartsFromZero) {
    shared.pitch = std::numeric_limits<float>::quiet_NaN();
    shared.common = std::numeric_limits<float>::infinity();
    (void)step();
    EXPECT_EQ(shared.pitch, 0.0f);
    EXPECT_EQ(shared.common, 0.0f);
}

TEST_F(RotorBasicModel, OutputsStayFiniteForAnyChannelValues) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    // The values near 3e38 are finite but close to the largest float, so almost any gain turns
    // them into infinity inside the step.
    const float values[] = {0.5f, 0.0f, 1.0f, -1e30f, 1e30f, 3e38f, -3e38f, kInf, -kInf, kNan};
    // Squaring 1e20 overflows a float, which tests the speed terms as well as the control
    // channels.
    const Vector3 airs[] = {{}, {0, -40, 0}, {1e20f, -1e20f, 1e20f}};
    for (const Vector3& air : airs) {
        for (const float v : values) {
            for (int channel = 0; channel < 4; ++channel) {
                // Starts each combination from rest, so a failure belongs to the value named in
                // the message and not to an earlier one.
                shared = {};
                in.airVelocity = air;
                in.cyclicForward = channel == 0 ? v : 0.5f;
                in.cyclicSide = channel == 1 ? v : 0.5f;
                in.throttle = channel == 2 ? v : 0.1f;
                in.rudder = channel == 3 ? v : 0.5f;
                // Steps two and three start from the state the extreme value left behind, which a
                // single step would not test.
                for (int i = 0; i < 3; ++i) {
                    const RotorBasicResult r = step();
                    const std::string where = "channel " + std::to_string(channel) + " value " +
                                              std::to_string(v) + " step " + std::to_string(i);
                    for (const float f : r.liftForce) {
                        ASSERT_TRUE(std::isfinite(f)) << where;
                    }
                    ASSERT_TRUE(std::isfinite(r.tailForce)) << where;
                    ASSERT_TRUE(std::isfinite(r.angularVelocityScale)) << where;
                    ASSERT_TRUE(std::isfinite(r.shakeRight) && std::isfinite(r.shakeUp)) << where;
                    ASSERT_TRUE(std::isfinite(r.driveRpm)) << where;
                    ASSERT_TRUE(std::isfinite(r.poweredFactor)) << where;
                    // The shared terms are checked too, because a bad value there would spoil
                    // later steps even if this step's forces look right.
                    ASSERT_TRUE(std::isfinite(shared.common) && std::isfinite(shared.pitch) &&
                                std::isfinite(shared.roll) && std::isfinite(shared.yaw) &&
                                std::isfinite(shared.dumper) && std::isfinite(shared.overspeedZ))
                        << where;
                }
            }
        }
    }
}

} // namespace
