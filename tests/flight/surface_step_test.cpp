/*
 * Checks the aerodynamic formulas of a single surface against values worked out by hand, without
 * building an aircraft. plate() and customBox() make flow inputs, computeSurfaceFlow turns them
 * into drag, lift and area accounting, and the tests vary faces, angles and limits around that.
 * Further tests cover the shape and behaviour lookups of GSurface, air density, prop wash and
 * ground effect. applySurfaceGroundEffect differs from the other functions in changing the
 * velocity and the lift factor it is given, so its tests must watch what earlier calls left in
 * them.
 */
#include "flight/g_surface.hpp"
#include "flight/surface_step.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>

namespace {

using engine::Vector3;
using kex::GSurface;
using kex::aero::Face;
using kex::aero::SurfaceFlowInputs;
using kex::aero::SurfaceFlowResult;
using Shape = kex::gsurface::TSurfaceShapeType;
using Behaviour = kex::gsurface::TSurfaceBehaviourType;
using GroundEffect = kex::gaircraft::TGroundEffectType;
using Method = kex::gaircraft::TSurfaceMethod;

// The code under test returns floats while most expected values are computed in double, so results
// are compared to one part in ten thousand.
constexpr double kRelative = 1e-4;
// 0.5 × sea-level density × the default multiplier 10.
constexpr double kK = 0.5 * 1.196 * 10.0;

// Turns a face into its index in the six-element arrays. The order is X+, X-, Y+, Y-, Z+, Z-.
std::size_t at(Face f) {
    return static_cast<std::size_t>(f);
}

// The tolerance grows with the expected value. The small fixed part keeps it above zero when zero
// is expected, and fabs keeps it positive for negative forces.
void expectClose(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, kRelative * std::fabs(expected) + 1e-9) << what;
}

/// A plate 2 wide (X), 0.1 thick (Y) and 1 deep (Z) with the default working copy: drag coefficient 1 on
/// every face and the single lift coefficient YLiftWhenZNegativeFlow = 0.1.
SurfaceFlowInputs plate(Vector3 velocity) {
    SurfaceFlowInputs in;
    in.velocity = velocity;
    in.size = {2.0f, 0.1f, 1.0f};
    // Each area belongs to the faces across that axis and is the product of the other two sizes:
    // 0.1 × 1 = 0.1 for X, 2 × 1 = 2 for Y and 2 × 0.1 = 0.2 for Z. Change it together with the
    // size.
    in.area = {0.1f * 1.0f, 2.0f * 1.0f, 2.0f * 0.1f};
    // Term 6 acts in forward flow, that is with positive z, and uses the Z area although its force
    // points along the surface's up.
    in.liftCoefficient[6] = 0.1f;
    // Density and multiplier are already folded into these factors: 0.5 × 1.196 × 10 = 5.98.
    in.kdrag = static_cast<float>(kK);
    in.klift = static_cast<float>(kK);
    return in;
}

/// The plate with every face on and its own coefficients on every face and lift term.
SurfaceFlowInputs customBox(Vector3 velocity, float exponent) {
    SurfaceFlowInputs in = plate(velocity);
    // With the thin selection on, as in plate(), only the two Y faces would count.
    in.enableThin = false;
    in.exponent = exponent;
    // Six different values, so a result reveals which face made the drag: 0.8 can only be Y-, 0.9
    // only Z+.
    in.dragCoefficient = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.1f};
    for (std::size_t i = 0; i < kex::aero::kLiftTermCount; ++i) {
        // Term i gets (i + 1) / 100, so the terms can be told apart in a sum: terms 4 and 8 add up
        // to 0.05 + 0.09.
        in.liftCoefficient[i] = 0.01f * static_cast<float>(i + 1);
    }
    return in;
}

struct FlowCase {
    const char* reason;
    SurfaceFlowInputs in;
    Vector3 drag; ///< expected, surface frame
    double lift;  ///< expected, along the surface's up
};

// The same areas as in plate(), in double for the hand computation.
const double kAreaX = 0.1, kAreaY = 2.0, kAreaZ = 0.2;

// Drag is speed to the exponent × coefficient × area × kK, pointing against the motion. The plate
// rising at 3 m/s gets -9 × 1 × 2 × 5.98 = -107.64 along Y. Flying forward at 40 m/s it gets a
// lift of 0.1 × 1600 × 0.2 × 5.98 = 191.36.
const FlowCase kFlowCases[] = {
    {"thin plate edge-on along +X: no face struck, no lift coefficient", plate({3, 0, 0}), {}, 0.0},
    {"thin plate edge-on along -X", plate({-3, 0, 0}), {}, 0.0},
    {"plate rising: the Y+ face drags downward",
     plate({0, 3, 0}),
     {0, float(-9.0 * 1.0 * kAreaY * kK), 0},
     0.0},
    {"plate sinking: the Y- face drags upward",
     plate({0, -3, 0}),
     {0, float(9.0 * 1.0 * kAreaY * kK), 0},
     0.0},
    {"plate flying forward: lift 0.1 z² areaZ klift and no drag",
     plate({0, 0, 40}),
     {},
     0.1 * 1600.0 * kAreaZ* kK},
    {"plate flying backward: the Y- term has coefficient 0", plate({0, 0, -40}), {}, 0.0},
    {"every face, +X at exponent 1.5: X+ drag, lift terms 4 and 8",
     customBox({4, 0, 0}, 1.5f),
     {float(-std::pow(4.0, 1.5) * 0.5 * kAreaX * kK), 0, 0},
     std::pow(4.0, 1.5) * kAreaX*(0.05 + 0.09) * kK},
    {"every face, -Y at exponent 1.5: Y- drag up, lift terms 1 and 11",
     customBox({0, -4, 0}, 1.5f),
     {0, float(std::pow(4.0, 1.5) * 0.8 * kAreaY * kK), 0},
     std::pow(4.0, 1.5) * kAreaY*(0.02 + 0.12) * kK},
    {"every face, -Z at exponent 3: Z- drag, lift terms 3 and 7",
     customBox({0, 0, -2}, 3.0f),
     {0, 0, float(8.0 * 1.1 * kAreaZ * kK)},
     8.0 * kAreaZ*(0.04 + 0.08) * kK},
    {"every face, diagonal flow: the Z+ face's drag replaces X+ and Y+; six lift terms add",
     customBox({1, 2, 3}, 2.0f),
     {0, 0, float(-9.0 * 0.9 * kAreaZ * kK)},
     (4.0 * kAreaY * 0.01 + 9.0 * kAreaZ * 0.03 + 1.0 * kAreaX * 0.05 + 9.0 * kAreaZ * 0.07 +
      1.0 * kAreaX * 0.09 + 4.0 * kAreaY * 0.11) *
         kK},
};

// gtest finds this overload through the namespace of its argument, so it must stay beside
// FlowCase; without it a failing case would be printed as raw bytes.
void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.reason;
}

class PlateInSteadyFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(PlateInSteadyFlow, GivesTheHandComputedDragAndLift) {
    const FlowCase& c = GetParam();
    const SurfaceFlowResult r = kex::aero::computeSurfaceFlow(c.in);
    SCOPED_TRACE(c.reason);
    expectClose(r.drag.x, c.drag.x, "drag x");
    expectClose(r.drag.y, c.drag.y, "drag y");
    expectClose(r.drag.z, c.drag.z, "drag z");
    expectClose(r.lift, c.lift, "lift");
}

INSTANTIATE_TEST_SUITE_P(Table, PlateInSteadyFlow, ::testing::ValuesIn(kFlowCases));

TEST(SurfaceFlow, ThinSelectionSwitchesOnTheFacesAcrossTheThinnestAxisOnly) {
    SurfaceFlowInputs in = plate({1, 1, 1});
    SurfaceFlowResult r = kex::aero::computeSurfaceFlow(in);
    // Axes are numbered 0 to 2 for X, Y and Z; the plate is thinnest along Y.
    EXPECT_EQ(r.thinAxis, 1);
    EXPECT_EQ(r.faceOn, (std::array<bool, 6>{false, false, true, true, false, false}));

    // Leaves only the positive face of the thin axis, index 2.
    in.enableNegative = false;
    r = kex::aero::computeSurfaceFlow(in);
    EXPECT_EQ(r.faceOn, (std::array<bool, 6>{false, false, true, false, false, false}));

    // Two equally thin axes: no face is switched on, so the surface makes no force at all.
    in = plate({5, -5, 5});
    // The size alone is changed, which is enough to make the choice ambiguous; -1 then stands for
    // no thin axis.
    in.size = {1.0f, 0.1f, 0.1f};
    r = kex::aero::computeSurfaceFlow(in);
    EXPECT_EQ(r.thinAxis, -1);
    EXPECT_EQ(r.drag, Vector3{});
    EXPECT_EQ(r.lift, 0.0f);

    // An explicit face stays on alongside the automatic ones.
    in.faceEnabled[at(Face::XPositive)] = true;
    r = kex::aero::computeSurfaceFlow(in);
    EXPECT_TRUE(r.dragApplies[at(Face::XPositive)]);
    // The drag is -5² × 0.1 × 5.98 = -14.95, from the X area that plate() set.
    EXPECT_NEAR(r.drag.x, -25.0f * in.area.x * in.kdrag, 1e-3);
}

TEST(SurfaceFlow, AccountingCountsTheAreaOfEachApplyingFaceAndTerm) {
    const SurfaceFlowResult r = kex::aero::computeSurfaceFlow(plate({0, -3, 40}));
    // Y- drag (area Y) and the lift term of Y+ with forward flow (area Z); nothing analysed.
    EXPECT_TRUE(r.dragApplies[at(Face::YNegative)]);
    EXPECT_TRUE(r.liftApplies[6]);
    // 2.0 for the Y face and 0.2 for the lift term, 2.2 in all.
    EXPECT_NEAR(r.totalArea, kAreaY + kAreaZ, 1e-6);
    // No face was marked laminar, so neither the analysed nor the stalled area may grow.
    EXPECT_EQ(r.analysisArea, 0.0f);
    EXPECT_EQ(r.stalledArea, 0.0f);
}

/// Forward flow over a plate whose Y faces are analysed, at an angle of attack given in degrees.
SurfaceFlowResult atAngleOfAttack(float degrees, float speed) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    // The Y axis is struck; its angle is between the flow and the Y axis: 90° − angle of attack.
    SurfaceFlowInputs in = plate({0, -speed * std::sin(a), speed * std::cos(a)});
    // Both signs of Y and Z are marked, so the struck side is analysed whichever way the plate is
    // tilted.
    in.faceLaminar[at(Face::YPositive)] = true;
    in.faceLaminar[at(Face::YNegative)] = true;
    in.faceLaminar[at(Face::ZPositive)] = true;
    in.faceLaminar[at(Face::ZNegative)] = true;
    return kex::aero::computeSurfaceFlow(in);
}

struct StallCase {
    const char* reason;
    float flowToAxisDegrees; ///< angle between the flow and the Z axis
    // Expected turbulence, 0 for laminar up to 1 for fully turbulent.
    double ramp;
    bool stalled;
};

// The ramp values follow from a rise between 15° and 35°: 25° gives 10 / 20 = 0.5 and 34° gives 19
// / 20. Beyond 35° it is held at 1. Stalling is a separate threshold inside the ramp, passed at
// 34° but not at 25°.
const StallCase kStallCases[] = {
    {"below the laminar limit: fully laminar", 10.0f, 0.0, false},
    {"halfway up the ramp", 25.0f, 0.5, false},
    {"past the stall angle, still on the ramp", 34.0f, 19.0 / 20.0, true},
    {"past the turbulent limit: fully turbulent", 60.0f, 1.0, true},
};

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.reason;
}

class StallRamp : public ::testing::TestWithParam<StallCase> {};

TEST_P(StallRamp, ScalesTheForcesOfTheStruckAxisByTheTurbulence) {
    const StallCase& c = GetParam();
    SCOPED_TRACE(c.reason);
    // The Z axis's angle to a flow at angle θ from it is θ; give the flow a sideways part along Y.
    const float th = c.flowToAxisDegrees * std::numbers::pi_v<float> / 180.0f;
    // The speed is 20 m/s at each angle, and negative y means the plate sinks, so its Y- face is
    // struck as well.
    SurfaceFlowInputs in = plate({0, -20.0f * std::sin(th), 20.0f * std::cos(th)});
    // Only the Z+ face is marked, so Z is analysed while Y stays out of it.
    in.faceLaminar[at(Face::ZPositive)] = true;
    const SurfaceFlowResult r = kex::aero::computeSurfaceFlow(in);
    // The share of force that remains: at a ramp of 0.5 it is 1 - 0.5^1.65, about 0.68, and at
    // 0.95 only about 0.08.
    const double k = std::clamp(1.0 - std::pow(c.ramp, 1.65), 0.0, 1.0);
    EXPECT_TRUE(r.analysed[2]);
    EXPECT_NEAR(r.turbulence.z, c.ramp, 1e-4);
    EXPECT_NEAR(r.kturbulence.z, k, 1e-4);
    EXPECT_EQ(r.stalled[2], c.stalled);
    // The forward lift term flows along Z, so it carries Z's turbulence factor.
    const double z = 20.0 * std::cos(double(th));
    // At 25° z is about 18.13 m/s, which gives 39.3 when laminar and about 26.8 after the factor.
    expectClose(r.lift, 0.1 * z * z * kAreaZ * kK * k, "lift");
    // The Y axis is not analysed: its drag is untouched.
    EXPECT_FALSE(r.analysed[1]);
    EXPECT_EQ(r.kturbulence.y, 1.0f);
    const double y = 20.0 * std::sin(double(th));
    expectClose(r.drag.y, y * y * kAreaY * kK, "drag y");
    // Accounting: the lift term's area is analysed (and stalled when the axis is).
    EXPECT_NEAR(r.analysisArea, kAreaZ, 1e-6);
    // The laminar area shrinks with the same factor as the force, while the stalled area counts in
    // full or not at all.
    EXPECT_NEAR(r.laminarArea, kAreaZ * k, 1e-5);
    EXPECT_NEAR(r.stalledArea, c.stalled ? kAreaZ : 0.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, StallRamp, ::testing::ValuesIn(kStallCases));

TEST(SurfaceFlow, SlowFlowPastTheStallAngleIsTurbulentButNotCountedStalled) {
    // At 30° the flow is 60° away from the Y axis, well past the stall angle, but its forward part
    // is only 4 × cos 30°, about 3.46 m/s.
    const SurfaceFlowResult r = atAngleOfAttack(30.0f, 4.0f); // |z| < 5
    EXPECT_TRUE(r.analysed[1]);
    EXPECT_FALSE(r.stalled[1]);
}

TEST(SurfaceFlow, EqualLimitsRightAtTheAngleDoNotDivideByZero) {
    SurfaceFlowInputs in = plate({0, -20.0f * std::sin(0.5f), 20.0f * std::cos(0.5f)});
    in.faceLaminar[at(Face::ZPositive)] = true;
    // The flow is 0.5 rad, about 28.6°, off the Z axis. With both limits at that same angle the
    // ramp has no width, and a plain division would be 0 / 0.
    in.laminar.laminarLimitAngle = in.laminar.turbulentLimitAngle = 0.5f * 180.0f / std::numbers::pi_v<float>;
    const SurfaceFlowResult r = kex::aero::computeSurfaceFlow(in);
    // Only finiteness is asked for, since rounding decides on which side of the limit the angle
    // falls.
    EXPECT_TRUE(std::isfinite(r.kturbulence.z));
    EXPECT_TRUE(std::isfinite(r.lift));
}

TEST(SurfaceFlow, NonFiniteTermsAreSkippedNotPassedOn) {
    // 1e20 squared is 1e40, beyond the largest float of about 3.4e38, and the coefficients below
    // are already close to that limit.
    SurfaceFlowInputs in = customBox({1e20f, -1e20f, 1e20f}, 2.0f);
    in.liftCoefficient.fill(3e38f);
    in.dragCoefficient.fill(3e38f);
    const SurfaceFlowResult r = kex::aero::computeSurfaceFlow(in);
    EXPECT_TRUE(r.drag.isFinite());
    EXPECT_TRUE(std::isfinite(r.lift));

    in = customBox({1e-30f, 0, 0}, -40.0f); // a negative exponent blows up at tiny speeds
    const SurfaceFlowResult tiny = kex::aero::computeSurfaceFlow(in);
    EXPECT_TRUE(tiny.drag.isFinite());
    EXPECT_TRUE(std::isfinite(tiny.lift));
}

struct ShapeCase {
    const char* reason;
    Shape shape;
    // The aircraft's shape, consulted only when the surface's own shape is parent_shape.
    Shape parent;
    float drag;
    float liftH;
    float liftV;
};

// The test passes 7 as the custom value, 1 as the default drag and -1 as the default lift. None of
// these is a table value here, so each expected number shows which source was used. A parent that
// is itself parent_shape falls back to the default instead of being followed further.
const ShapeCase kShapeCases[] = {
    {"default shape: the default value", Shape::default_shape, Shape::plane, 1.0f, -1.0f, -1.0f},
    {"custom shape: the surface's own coefficient", Shape::custom_shape, Shape::plane, 7.0f, 7.0f, 7.0f},
    {"parent shape: the aircraft's shape (plane)", Shape::parent_shape, Shape::plane, 1.15f, 0.0f, 0.0f},
    {"parent shape whose parent is parent: the default", Shape::parent_shape, Shape::parent_shape, 1.0f,
     -1.0f, -1.0f},
    {"parent shape whose parent is custom: the custom value", Shape::parent_shape, Shape::custom_shape, 7.0f,
     7.0f, 7.0f},
    {"plane", Shape::plane, Shape::plane, 1.15f, 0.0f, 0.0f},
    {"sphere", Shape::sphere, Shape::plane, 0.47f, 0.0f, 0.0f},
    {"halfsphere", Shape::halfsphere, Shape::plane, 0.74f, 0.0f, 0.0f},
    {"cube", Shape::cube, Shape::plane, 1.05f, 0.0f, 0.0f},
    {"rhombus", Shape::rhombus, Shape::plane, 0.8f, 0.0f, 0.0f},
    {"short cylinder", Shape::short_cylinder, Shape::plane, 0.47f, 0.0f, 0.0f},
    {"half streamline lifts", Shape::half_streamline, Shape::plane, 1.15f, 0.08f, 0.0f},
    {"tsagib lifts", Shape::tsagib_profile, Shape::plane, 1.15f, 0.08f, 0.0f},
    {"rosner lifts", Shape::rosner_profile, Shape::plane, 1.15f, 0.08f, 0.0f},
    {"wedge", Shape::wedge, Shape::plane, 0.8f, 0.0f, 0.0f},
    {"horten", Shape::horten, Shape::plane, 1.15f, 0.0f, 0.0f},
    {"unknown: the default value", Shape::unknown, Shape::plane, 1.0f, -1.0f, -1.0f},
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.reason;
}

class ShapeTables : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTables, GiveTheTableValueOrTheCustomOrDefaultOne) {
    const ShapeCase& c = GetParam();
    SCOPED_TRACE(c.reason);
    // The custom value comes before the default in the argument list; swapping them would exchange
    // the 7 and the 1.
    EXPECT_FLOAT_EQ(GSurface::dragFromTSurfaceShapeTypeV(c.shape, "", c.parent, "", 7.0f, 1.0f), c.drag);
    EXPECT_FLOAT_EQ(GSurface::liftFromTSurfaceShapeTypeH(c.shape, "", c.parent, "", 7.0f, -1.0f), c.liftH);
    EXPECT_FLOAT_EQ(GSurface::liftFromTSurfaceShapeTypeV(c.shape, "", c.parent, "", 7.0f, -1.0f), c.liftV);
}

INSTANTIATE_TEST_SUITE_P(Table, ShapeTables, ::testing::ValuesIn(kShapeCases));

TEST(SurfaceBehaviour, ResolvesDefaultAndParentAndKnowsLaminar) {
    // The arguments are the surface's own behaviour, the parent's and the default. The own one
    // wins unless it is default_behaviour, which picks the third, or parent_behaviour, which picks
    // the second.
    EXPECT_EQ(GSurface::behaviourFromTSurfaceBehaviourType(
                  Behaviour::default_behaviour, Behaviour::laminar_analysis, Behaviour::non_laminar_analysis),
              Behaviour::non_laminar_analysis);
    EXPECT_EQ(GSurface::behaviourFromTSurfaceBehaviourType(
                  Behaviour::parent_behaviour, Behaviour::laminar_analysis, Behaviour::default_behaviour),
              Behaviour::laminar_analysis);
    EXPECT_EQ(GSurface::behaviourFromTSurfaceBehaviourType(
                  Behaviour::non_laminar_analysis, Behaviour::laminar_analysis, Behaviour::default_behaviour),
              Behaviour::non_laminar_analysis);
    EXPECT_TRUE(GSurface::laminarFromTSurfaceBehaviourType(Behaviour::laminar_analysis));
    // An unresolved default does not count as laminar, so a behaviour has to be resolved before it
    // is asked about.
    EXPECT_FALSE(GSurface::laminarFromTSurfaceBehaviourType(Behaviour::default_behaviour));
}

TEST(AirDensity, FallsFromSeaLevelByTheAltitudeLaw) {
    EXPECT_FLOAT_EQ(kex::aero::airDensityAt(0.0f), 1.196f);
    // The factor 0.00055 is raised to altitude / 60000, so halfway up it is the square root, about
    // 0.0235, giving a density of about 0.028.
    EXPECT_NEAR(kex::aero::airDensityAt(60000.0f), 1.196f * 0.00055f, 1e-7);
    EXPECT_NEAR(kex::aero::airDensityAt(30000.0f), 1.196 * std::sqrt(0.00055), 1e-5);
}

TEST(PropWash, IsStrongJustBehindADriveAndFadesButNeverVanishesAhead) {
    const float limit = 0.25f;
    // The position is relative to the drive: negative z lies behind it, positive z ahead.
    const float behind = kex::aero::propWashStrength({0, 0, -1}, limit);
    const float farBehind = kex::aero::propWashStrength({0, 0, -4}, limit);
    const float ahead = kex::aero::propWashStrength({0, 0, 2}, limit);
    const float farAhead = kex::aero::propWashStrength({0, 0, 10}, limit);
    EXPECT_FLOAT_EQ(behind, limit); // 1 / 0.1 is over the cap
    // 1 / 1.6 is 0.625, still above the limit of 0.25, so the cap is expected here too.
    EXPECT_NEAR(farBehind, 1.0f / 1.6f > limit ? limit : 1.0f / 1.6f, 1e-6);
    EXPECT_NEAR(ahead, 1.0f / 64.0f, 1e-6);
    EXPECT_GT(behind, ahead);
    EXPECT_GT(farAhead, 0.0f);
    EXPECT_LT(farAhead, ahead);
    // Right at the drive the formula is unbounded: the cap holds.
    EXPECT_FLOAT_EQ(kex::aero::propWashStrength({0, 0, 0}, limit), limit);
    // Off the axis it falls with x⁴ + y².
    EXPECT_NEAR(kex::aero::propWashStrength({2, 1, 0}, 100.0f), 1.0f / 17.0f, 1e-6);
    // A drive's share: strength × speed × (multiplier / limit) × 0.18; a zero limit gives nothing.
    EXPECT_NEAR(kex::aero::propWashTerm(0.25f, 40.0f, 1.05f, 0.25f), 0.25f * 40.0f * 4.2f * 0.18f, 1e-4);
    // Multiplier / limit would divide by zero here. For comparison, the case above gives 0.25 × 40
    // × 4.2 × 0.18 = 7.56.
    EXPECT_EQ(kex::aero::propWashTerm(0.0f, 40.0f, 1.05f, 0.0f), 0.0f);
}

kex::aero::GroundEffectInputs groundAt(GroundEffect type, float height,
                                       Method method = Method::deltaFilteredWithPropwash) {
    kex::aero::GroundEffectInputs in;
    in.type = type;
    in.method = method;
    in.height = height;
    // Enters the helicopter formula; the airplane kind uses the horizontal speed instead.
    in.rotorForce = 3.0f;
    return in;
}

/// The ground effect's strength at a height: how much it lowers velocity.y, or the lift factor above 1.
float groundEffectStrength(GroundEffect type, float height) {
    // The forward speed is needed because the airplane kind scales with it and would give nothing
    // at rest.
    Vector3 v{0, 0, 30};
    float k = 1.0f;
    kex::aero::applySurfaceGroundEffect(groundAt(type, height), v, k);
    // The hard kinds lower v.y and the soft ones raise k. As each part is 0 when untouched, the
    // sum measures either kind with one number.
    return -v.y + (k - 1.0f);
}

class GroundEffectKinds : public ::testing::TestWithParam<GroundEffect> {};

TEST_P(GroundEffectKinds, RisesAsTheGroundComesCloser) {
    const GroundEffect type = GetParam();
    float previous = groundEffectStrength(type, 20.0f);
    // The heights must stay in falling order, because each strength is compared with the one
    // before.
    for (const float h : {12.0f, 8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.2f, 0.05f}) {
        const float now = groundEffectStrength(type, h);
        // Equal neighbours are allowed, so a flat stretch passes; the check after the loop then
        // demands a real rise from 20 down to 0.05.
        EXPECT_GE(now, previous) << "at height " << h;
        previous = now;
    }
    EXPECT_GT(groundEffectStrength(type, 0.05f), groundEffectStrength(type, 20.0f));
}

// The hovercraft kind is left out because its strength is 0 at both ends, which would fail the
// strict comparison.
INSTANTIATE_TEST_SUITE_P(Kinds, GroundEffectKinds,
                         ::testing::Values(GroundEffect::airplane, GroundEffect::helicopter,
                                           GroundEffect::airplanesoft, GroundEffect::airplanesoft2,
                                           GroundEffect::helicoptersoft));

TEST(GroundEffect, GivesTheFormulasValues) {
    // The horizontal parts 3 and 4 give a speed of exactly 5.
    Vector3 v{3, 0, 4};
    float k = 1.0f;
    // airplane: y −= |horizontal| × M / (1/c)^(h/D) = 5 × 10 / 100^(0.5)
    kex::aero::applySurfaceGroundEffect(groundAt(GroundEffect::airplane, 5.0f), v, k);
    EXPECT_NEAR(v.y, -5.0f, 1e-4);
    // Clears the 5 taken off before; the effect is subtracted from v.y, so a leftover would shift
    // the next result.
    v = {};
    kex::aero::applySurfaceGroundEffect(groundAt(GroundEffect::helicopter, 10.0f), v, k);
    EXPECT_NEAR(v.y, -3.0f * 10.0f / 100.0f, 1e-5);
    kex::aero::applySurfaceGroundEffect(groundAt(GroundEffect::airplanesoft, 0.05f), v, k);
    // 0.01 × 10 / 0.05 = 2.
    EXPECT_NEAR(k, 0.01f * 10.0f / 0.05f, 1e-5);
    kex::aero::applySurfaceGroundEffect(groundAt(GroundEffect::airplanesoft2, 2.0f), v, k);
    // About 2.51. k still held 2 from the call before, so this also shows that the factor is
    // replaced and not multiplied, which would give about 5.02.
    EXPECT_NEAR(k, 10.0 * std::pow(1000.0, -0.2), 1e-4);
    // The soft kinds need the method deltaFilteredWithPropwash; the hard ones act with any method.
    k = 1.0f;
    kex::aero::applySurfaceGroundEffect(
        groundAt(GroundEffect::airplanesoft, 0.05f, Method::rigidbodyGetPointVelocity), v, k);
    // k was put back to 1 first, so an unchanged 1 proves that the call did nothing.
    EXPECT_EQ(k, 1.0f);
    v = {3, 0, 4};
    kex::aero::applySurfaceGroundEffect(groundAt(GroundEffect::airplane, 5.0f, Method::deltaFiltered), v, k);
    EXPECT_NEAR(v.y, -5.0f, 1e-4);
    // A hovercraft's surfaces feel nothing here.
    v = {3, 0, 4};
    kex::aero::applySurfaceGroundEffect(groundAt(GroundEffect::hovercraft, 0.1f), v, k);
    EXPECT_EQ(v, (Vector3{3, 0, 4}));
    EXPECT_EQ(k, 1.0f);
}

TEST(GroundEffect, TermsThatWouldDivideByZeroAreSkipped) {
    Vector3 v{3, 0, 4};
    float k = 1.0f;
    // This kind divides by the height, which is 0 here.
    kex::aero::applySurfaceGroundEffect(groundAt(GroundEffect::airplanesoft, 0.0f), v, k);
    EXPECT_EQ(k, 1.0f);
    auto in = groundAt(GroundEffect::airplane, -5.0f);
    in.coefficient = 0.0f; // (1/0)^(−0.5) is 0: the term would be infinite
    kex::aero::applySurfaceGroundEffect(in, v, k);
    // The skipped term leaves v.y as it was, so the velocity stays usable for the calls that
    // follow.
    EXPECT_EQ(v.y, 0.0f);
    in = groundAt(GroundEffect::helicoptersoft, 0.0f);
    in.coefficientDistance = 0.0f; // 0 / 0
    kex::aero::applySurfaceGroundEffect(in, v, k);
    EXPECT_EQ(k, 1.0f);
    EXPECT_TRUE(v.isFinite());
}

} // namespace
