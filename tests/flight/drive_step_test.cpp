/*
 * Checks the drive step's free functions one at a time against values worked out here in double
 * precision. Control selection and ground height run from tables through parameterised fixtures;
 * the rest are single tests. Thrust tests follow one path: drive() builds an input, the test
 * overrides some fields, and computeDriveThrust() returns the result, which for propeller, rotor
 * and tail rotor is compared with defaultK() times a squared blade speed. The tests share no
 * mutable state, so their order does not matter; loops over stepDriveRpm() feed the returned speed
 * back in.
 */
#include "flight/drive_step.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

namespace {

using kex::aero::ChannelOutputs;
using kex::aero::DriveControl;
using kex::aero::DriveThrustInputs;
using By = kex::gdrive::TDrivePowerControlBy;
using Type = kex::gdrive::TDriveType;

constexpr double kDeg = std::numbers::pi / 180.0;
// Comes to 5.98. The expectations use it as a double while drive() narrows it to float for the
// input, which is one reason the thrust checks need tolerances.
constexpr double kKdrag = 0.5 * 1.196 * 10.0;

// One row of the selection table. The channels and the pivot all have different values, so picking
// the wrong one cannot pass by chance.
struct SelectCase {
    const char* reason;
    By selector;
    DriveControl control;
    Type type;
    float expected;
};

// Channels: throttle 0.9, elevator 0.2, ailerons 0.3, rudder 0.7; the pivot reads 0.45.
const SelectCase kSelectCases[] = {
    {"default power of a jet is the throttle", By::defaultvalue, DriveControl::power, Type::turbofan, 0.9f},
    {"default power of a tail rotor is the rudder", By::defaultvalue, DriveControl::power, Type::tailrotor,
     0.7f},
    {"default power of a sideways rotor2 is the rudder", By::defaultvalue, DriveControl::power,
     Type::right_rotor2, 0.7f},
    {"default forward cyclic is the elevator", By::defaultvalue, DriveControl::cyclicForward, Type::rotor,
     0.2f},
    {"default side cyclic is the ailerons", By::defaultvalue, DriveControl::cyclicSide, Type::rotor, 0.3f},
    {"throttle selector", By::throttle, DriveControl::cyclicSide, Type::rotor, 0.9f},
    {"pivot selector reads the named value", By::pivot, DriveControl::power, Type::tailrotor, 0.45f},
    {"elevator selector", By::elevator, DriveControl::power, Type::basic, 0.2f},
    {"ailerons selector", By::ailerons, DriveControl::power, Type::basic, 0.3f},
    {"rudder selector", By::rudder, DriveControl::cyclicForward, Type::basic, 0.7f},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SelectCase; without it a failing row is shown as raw bytes.
void PrintTo(const SelectCase& c, std::ostream* os) {
    *os << c.reason;
}

class ControlSelection : public ::testing::TestWithParam<SelectCase> {};

TEST_P(ControlSelection, PicksTheSelectedChannel) {
    const SelectCase& c = GetParam();
    const ChannelOutputs channels{0.9f, 0.2f, 0.3f, 0.7f};
    // The comparison can be exact: the chosen value comes back without arithmetic, and both sides
    // start from the same float literals.
    EXPECT_EQ(kex::aero::selectControl(c.selector, c.control, c.type, channels, 0.45f), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ControlSelection, ::testing::ValuesIn(kSelectCases));

TEST(ThrottleLevel, RunsFromIdleToMaxThenTowardTheAfterburner) {
    EXPECT_FLOAT_EQ(kex::aero::throttleLevel(0.0f, 0.2f, 1.0f, 1.4f), 0.2f);
    // Half throttle is halfway from idle to max: 0.2 + 0.5 × (1.0 − 0.2) = 0.6. The afterburner
    // level plays no part up to a throttle of 1.
    EXPECT_FLOAT_EQ(kex::aero::throttleLevel(0.5f, 0.2f, 1.0f, 1.4f), 0.6f);
    EXPECT_FLOAT_EQ(kex::aero::throttleLevel(1.0f, 0.0f, 1.0f, 1.4f), 1.0f);
    // Above 1 the excess moves the level from max toward the afterburner: 1.0 + 0.5 × (1.4 − 1.0)
    // = 1.2.
    EXPECT_FLOAT_EQ(kex::aero::throttleLevel(1.5f, 0.0f, 1.0f, 1.4f), 1.2f);
    EXPECT_FLOAT_EQ(kex::aero::throttleLevel(2.0f, 0.0f, 1.0f, 1.4f), 1.4f);
    EXPECT_FLOAT_EQ(kex::aero::throttleLevel(-1.0f, 0.0f, 1.0f, 1.4f), -1.0f); // reverse
}

TEST(DriveRpm, ConvergesToTheTargetThroughTheFilter) {
    float rpm = 0.0f;
    for (int n = 1; n <= 300; ++n) {
        // With target 1 and filter factor 0.005 a step gives 0.995 × rpm + 0.005. From rest that
        // is 1 − 0.995^n: 0.005 after one step, about 0.394 after 100 and 0.778 after 300.
        rpm = kex::aero::stepDriveRpm(Type::basic, rpm, 1.0f, 0.0f, 1.0f, 1.4f, 1.0f, 0.005f, 1.0f);
        if (n == 1 || n == 100 || n == 300) {
            EXPECT_NEAR(rpm, 1.0 - std::pow(0.995, n), 1e-5) << n << " steps";
        }
    }
    // Nitro multiplies the target; rotors run toward ratio × max whatever the throttle.
    EXPECT_NEAR(kex::aero::stepDriveRpm(Type::turbofan, 0.0f, 1.0f, 0.0f, 10.0f, 14.0f, 100.0f, 1.0f, 3.0f),
                3000.0f, 1e-3);
    // 2 × 500 = 1000 at throttle 0. Nitro is 3 here and must not count, or the result would be
    // 3000.
    EXPECT_FLOAT_EQ(kex::aero::stepDriveRpm(Type::rotor, 0.0f, 0.0f, 0.0f, 2.0f, 3.0f, 500.0f, 1.0f, 3.0f),
                    1000.0f);
    // Throttle 1.7 leaves the target at 1000; following it past max would give (2 + 0.7 × 1) × 500
    // = 1350.
    EXPECT_FLOAT_EQ(
        kex::aero::stepDriveRpm(Type::tailrotor, 0.0f, 1.7f, 0.0f, 2.0f, 3.0f, 500.0f, 1.0f, 1.0f), 1000.0f);
    // Types whose speed is set elsewhere keep it.
    EXPECT_EQ(kex::aero::stepDriveRpm(Type::rotor_basic, 42.0f, 1.0f, 0.0f, 1.0f, 1.4f, 1.0f, 1.0f, 1.0f),
              42.0f);
    // The filter factor is 1, so a filtered type would land on its target in this single step; 42
    // survives only if the update is skipped.
    EXPECT_EQ(kex::aero::stepDriveRpm(Type::up_rotor2, 42.0f, 1.0f, 0.0f, 1.0f, 1.4f, 1.0f, 1.0f, 1.0f),
              42.0f);
    // A target beyond the float range leaves the speed where it was.
    EXPECT_EQ(kex::aero::stepDriveRpm(Type::basic, 5.0f, 2.0f, 0.0f, 3e38f, 3e38f, 3e38f, 1.0f, 3.0f), 5.0f);
}

// Sets just the type, speed and kdrag. Blade size, angles and controls keep the defaults of
// DriveThrustInputs, and the expected values below depend on those defaults, so changing one there
// changes the numbers here.
DriveThrustInputs drive(Type type, float rpm) {
    DriveThrustInputs in;
    in.type = type;
    in.driveRpm = rpm;
    in.kdrag = static_cast<float>(kKdrag);
    return in;
}

/// K with the default blades: kdrag × 0.9 × cos(1°) × (0.5 × 0.5 × 0.2) × 3.
double defaultK() {
    // About 0.807.
    return kKdrag * 0.9 * std::cos(1.0 * kDeg) * (0.5 * 0.5 * 0.2) * 3.0;
}

TEST(DriveThrust, PropellerPushesWithTheNormalBladeSpeedLessTheInflow) {
    DriveThrustInputs in = drive(Type::propeller, 2000.0f);
    const double vb = 2000.0 * 0.5 * 0.05235988;
    // cos(90° − 20°) is sin(20°), so about 0.342 of the blade speed of 52.36 counts: vn is near
    // 17.91 and the static thrust K × vn² near 258.9.
    const double vn = vb * std::cos(std::numbers::pi / 2 - 20.0 * kDeg);
    auto out = kex::aero::computeDriveThrust(in);
    EXPECT_NEAR(out.prop_v, vb, 1e-3);
    EXPECT_NEAR(out.prop_o, defaultK(), 1e-5);
    EXPECT_NEAR(out.driveOutput, defaultK() * vn * vn, 1e-3 * defaultK() * vn * vn);
    EXPECT_NEAR(out.bladeWashSpeed, vn, 1e-4);

    // Half the normal speed is left and thrust goes with its square, so a quarter of the static
    // thrust remains, about 64.7.
    in.inflow = static_cast<float>(vn / 2);
    out = kex::aero::computeDriveThrust(in);
    EXPECT_NEAR(out.driveOutput, defaultK() * vn * vn / 4, 1e-3 * defaultK() * vn * vn);
    // Faster than the blades push: the model keeps the static thrust.
    in.inflow = static_cast<float>(vn * 2);
    out = kex::aero::computeDriveThrust(in);
    EXPECT_NEAR(out.driveOutput, defaultK() * vn * vn, 1e-3 * defaultK() * vn * vn);
}

TEST(DriveThrust, NeutralRotorSplitsItsThrustIntoFourEqualQuarters) {
    DriveThrustInputs in = drive(Type::rotor, 300.0f);
    // 0.5 is neutral for all three controls, which leaves the four quarters with the same blade
    // angle of 80°.
    in.t = in.f = in.c = 0.5f;
    const auto out = kex::aero::computeDriveThrust(in);
    const double angle = std::numbers::pi / 2 - 10.0 * kDeg;
    // About 1.364, which makes the whole thrust about 1.50 and a quarter of it about 0.375.
    const double vn = 300.0 * 0.5 * 0.05235988 * std::sin(10.0 * kDeg);
    for (const float a : {out.prop_a, out.prop_a_b, out.prop_a_l, out.prop_a_r}) {
        EXPECT_NEAR(a, angle, 1e-6);
    }
    EXPECT_NEAR(out.prop_vn, vn, 1e-5);
    EXPECT_NEAR(out.driveOutput, defaultK() * vn * vn, 1e-4);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(out.quarterLift[i], defaultK() * vn * vn / 4, 1e-5);
    }
    // The rotor's own thrust slows it: rpm = 0.995 × 300 + 0.005 × (1 × 1 − 0.5 × output × cos(mean)).
    EXPECT_NEAR(out.driveRpm, 0.995 * 300 + 0.005 * (1.0 - 0.5 * out.driveOutput * std::cos(angle)), 1e-3);
    EXPECT_EQ(out.bladeWashSpeed, 0.0f);
}

TEST(DriveThrust, RotorCyclicTiltsTheQuartersAndTheGroundSumFallsWithHeight) {
    DriveThrustInputs in = drive(Type::rotor, 300.0f);
    in.t = 0.5f;
    in.f = 1.0f; // stick forward
    in.c = 0.5f;
    in.heightAboveGround = 4.0f;
    const auto out = kex::aero::computeDriveThrust(in);
    EXPECT_LT(out.prop_a, out.prop_a_b); // the front quarter's blade bites more
    // Quarters 0 and 1 are front and back, 2 and 3 the two sides. Lift grows with the cosine of
    // the blade angle, so the smaller front angle gives the larger lift, while neutral c keeps the
    // sides equal.
    EXPECT_GT(out.quarterLift[0], out.quarterLift[1]);
    EXPECT_NEAR(out.quarterLift[2], out.quarterLift[3], 1e-6);
    EXPECT_NEAR(out.groundEffectTerm, out.prop_vn / 4.0f, 1e-6);
    // Exactly at the ground's height the term would divide by zero: it is left out.
    in.heightAboveGround = 0.0f;
    EXPECT_EQ(kex::aero::computeDriveThrust(in).groundEffectTerm, 0.0f);
}

// After a throttle cut the speed falls to exactly 0 instead of decaying through denormal floats.
TEST(DriveRpm, ComesToRestWithoutDenormals) {
    float rpm = 2700.0f;
    int steps = 0;
    // The step limit ends the loop even if the speed never reaches 0; the checks after it then
    // fail.
    for (; steps < 30000 && rpm != 0.0f; ++steps) {
        rpm = kex::aero::stepDriveRpm(Type::propeller, rpm, 0.0f, 0.0f, 1.0f, 1.0f, 2700.0f, 0.005f, 1.0f);
        // FP_NORMAL rules out NaN and infinity as well as denormals. Asserting inside the loop
        // stops at the first bad step and names it.
        ASSERT_TRUE(rpm == 0.0f || std::fpclassify(rpm) == FP_NORMAL) << "step " << steps << ": " << rpm;
    }
    EXPECT_EQ(rpm, 0.0f);
    // Plain decay by 0.995 a step would still leave about 2e-10 after 6000 steps, so the speed has
    // to be cut to 0 while it is above that.
    EXPECT_LT(steps, 6000) << "well before the denormal range (about 17,000 steps)";
}

struct GroundHeightCase {
    const char* reason;
    float height; ///< m above the last ground hit
};

// Heights on both sides of the ground, around the 0.1 m limit, and NaN. Exactly 0 is covered by
// the cyclic test above.
const GroundHeightCase kGroundHeights[] = {
    {"far below a stale hit", -50.0f},     {"just below the hit", -1e-6f},  {"a hair above", 1e-30f},
    {"a millimetre above", 1e-3f},         {"at the least height", 0.1f},   {"a metre up", 1.0f},
    {"smallest positive float", 1.4e-45f}, {"not a number", std::nanf("")},
};

void PrintTo(const GroundHeightCase& c, std::ostream* os) {
    *os << c.reason;
}

class RotorGroundSum : public ::testing::TestWithParam<GroundHeightCase> {};

// Whatever the height, the rotor's share of the ground-effect sum is finite, has the sign of its speed
// through the disc and is at most v_n / 0.1 m.
TEST_P(RotorGroundSum, IsBoundedAtEveryHeight) {
    DriveThrustInputs in = drive(Type::rotor, 300.0f);
    in.t = 1.0f;
    in.heightAboveGround = GetParam().height;
    const auto out = kex::aero::computeDriveThrust(in);
    // The bounds below assume a positive speed through the disc; with 0 they would hold for a term
    // that is simply missing.
    ASSERT_GT(out.prop_vn, 0.0f);
    EXPECT_TRUE(std::isfinite(out.groundEffectTerm));
    EXPECT_GE(out.groundEffectTerm, 0.0f);
    // The limit caps the term at 10 × prop_vn, where dividing by a height of 1 mm would give 1000
    // × prop_vn. The factor just above 1 leaves room for float rounding.
    EXPECT_LE(out.groundEffectTerm, out.prop_vn / kex::aero::kMinGroundEffectHeight * (1.0f + 1e-6f));
    if (GetParam().height >= kex::aero::kMinGroundEffectHeight) {
        EXPECT_NEAR(out.groundEffectTerm, out.prop_vn / GetParam().height, 1e-6f);
    }
    // Written as a negated comparison so that NaN comes in here too; height <= 0 would be false
    // for it.
    if (!(GetParam().height > 0.0f)) {
        EXPECT_EQ(out.groundEffectTerm, 0.0f) << "at or below the ground the rotor adds nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, RotorGroundSum, ::testing::ValuesIn(kGroundHeights));

TEST(DriveThrust, TailRotorPushesAgainstThePedal) {
    DriveThrustInputs in = drive(Type::tailrotor, 2000.0f);
    in.t = 0.5f;
    // Neutral pedal puts the blade at a right angle, where the cosine in floating point may leave
    // a tiny residue instead of 0, hence the tolerance.
    EXPECT_NEAR(kex::aero::computeDriveThrust(in).driveOutput, 0.0f, 1e-9);
    in.t = 0.8f;
    const float right = kex::aero::computeDriveThrust(in).driveOutput;
    in.t = 0.2f;
    const float left = kex::aero::computeDriveThrust(in).driveOutput;
    // Output is along the drive's right axis: above neutral it is negative (pushes along −right).
    EXPECT_LT(right, 0.0f);
    EXPECT_GT(left, 0.0f);
    EXPECT_NEAR(right, -left, 1e-3 * left);
    // Pedal 0.8 is 0.3 past neutral, which turns the blade by 20° × 0.3 = 6°. cos(96°) is about
    // −0.105, so vn is near −5.47.
    const double vn = 2000.0 * 0.5 * 0.05235988 * std::cos(std::numbers::pi / 2 + 20.0 * kDeg * 0.3);
    // vn × |vn| keeps the sign that a plain square would lose; the expected output is about −24.2.
    EXPECT_NEAR(right, defaultK() * vn * std::fabs(vn), 1e-3 * std::fabs(right));
}

TEST(DriveThrust, EnginesPushWithTheirSpeedAndOscillatorsNotAtAll) {
    EXPECT_EQ(kex::aero::computeDriveThrust(drive(Type::basic, 123.0f)).driveOutput, 123.0f);
    EXPECT_EQ(kex::aero::computeDriveThrust(drive(Type::turbofan, 77.0f)).driveOutput, 77.0f);
    for (const Type t : {Type::sin, Type::cos}) {
        DriveThrustInputs in = drive(t, 123.0f);
        // Preset to a value other than 0, so the check below proves that the step clears it.
        in.bladeWashSpeed = 9.0f;
        const auto out = kex::aero::computeDriveThrust(in);
        EXPECT_EQ(out.driveOutput, 0.0f);
        EXPECT_EQ(out.bladeWashSpeed, 0.0f);
    }
    // rotor_basic and the rotor2 kinds keep the output set from outside.
    DriveThrustInputs in = drive(Type::forward_rotor2, 123.0f);
    in.driveOutput = 5.0f;
    EXPECT_EQ(kex::aero::computeDriveThrust(in).driveOutput, 5.0f);
}

TEST(Shaft, AdvancesByRevolutionsAndWraps) {
    EXPECT_NEAR(kex::aero::advanceShaft(0.0f, 6000.0f, 1.0f), 100.0f, 1e-4);
    // 6000 rpm is 100 revolutions a second, so 0.02 s adds 2 to the 10 already counted.
    EXPECT_NEAR(kex::aero::advanceShaft(10.0f, 6000.0f, 0.02f), 12.0f, 1e-4);
    // 3599999 + 100 passes the limit of 3600000 by 99. Floats of this size are 0.25 apart, which
    // is why the check below allows a whole revolution.
    const float wrapped = kex::aero::advanceShaft(3599999.0f, 6000.0f, 1.0f);
    EXPECT_LE(wrapped, 3600000.0f);
    EXPECT_NEAR(wrapped, 99.0f, 1.0f);
    EXPECT_EQ(kex::aero::advanceShaft(3e38f, 3e38f, 1e3f), 3e38f); // would overflow: kept
}

TEST(Gyroscope, CoefficientIsTheBladesShareOfTheMass) {
    // Four blades of 5 weigh 20, and they count on top of the 100: 20 / 120, about 0.167.
    EXPECT_NEAR(kex::aero::gyroscopicCoefficient(100.0f, 5.0f, 4), 20.0f / 120.0f, 1e-6);
    // Both masses 0 would mean 0 / 0, which is NaN; the result has to be 0.
    EXPECT_EQ(kex::aero::gyroscopicCoefficient(0.0f, 0.0f, 4), 0.0f);
    // −20 + 4 × 5 makes the total 0, so the division is avoided here as well.
    EXPECT_EQ(kex::aero::gyroscopicCoefficient(-20.0f, 5.0f, 4), 0.0f);
}

} // namespace
