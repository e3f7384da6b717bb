/*
 * Feeds node names to the readers that turn name labels into surface, pivot, misc, drive and trail
 * records, and checks which fields change and which keep their defaults. Each row of the table
 * pairs a name with a check; a parameterised test runs all five readers on the name with fresh
 * records and hands the lot to the check. Separate tests call the search helpers, the table of
 * named pivot values and the enum text conversions directly. Flight statics are shared by the
 * whole process, so they are reset around the tests that may fill them.
 */
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_drive.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_surface.hpp"
#include "flight/g_trail.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using kex::GAircraft;
using Shape = kex::gsurface::TSurfaceShapeType;
using Behaviour = kex::gsurface::TSurfaceBehaviourType;
using DriveType = kex::gdrive::TDriveType;
using ControlBy = kex::gdrive::TDrivePowerControlBy;
using Axis = kex::gpivot::TAxisOrientation;
using Source = kex::gpivot::TAxisSource;
using TrailMode = kex::gtrail::TTrailMode;

/// Every reader applied to the same name, each on a fresh record.
struct Records {
    GAircraft::LabeledSurfaceDesc surface;
    GAircraft::LabeledSurfacePivotDesc pivot;
    GAircraft::LabeledSurfaceMiscDesc misc;
    // Takes the misc reader's return value, which tells a name without a misc keyword apart from a
    // record that merely kept its defaults.
    bool isMisc{false};
    GAircraft::LabeledSurfaceDriveDesc drive;
    GAircraft::LabeledSurfaceTrailDesc trail;
};

// The check gets all the records, not one, so a row can look at whichever reader it is about. The
// reason is printed with the name when a check fails.
struct Case {
    const char* reason;
    const char* name;
    std::function<void(const Records&)> check;
};

// Names follow one pattern: a keyword such as _surface_ and parameters written _key:value_. One
// underscore may close an item and open the next, so x_drive_dryForce:10_aftForce:15_ holds two
// parameters. Where two different keys set the same field, the order in which the reader asks for
// them decides, not their order in the name.
const Case kCases[] = {
    // Keyword and parameter placement.
    {"the '_' after the keyword also opens the parameter", "wing_surface_coefficientXDrag:0.5_",
     [](const Records& r) {
         // The key starts at the underscore that ends _surface_. It sets both flow directions of
         // the X drag; Y keeps its default of 1.
         EXPECT_FLOAT_EQ(r.surface.coefficientXDragWhenXPositiveFlow, 0.5f);
         EXPECT_FLOAT_EQ(r.surface.coefficientXDragWhenXNegativeFlow, 0.5f);
         EXPECT_FLOAT_EQ(r.surface.coefficientYDragWhenYPositiveFlow, 1.0f);
     }},
    {"a parameter at position 0 counts as absent", "_coefficientXDrag:0.5_wing_surface_",
     [](const Records& r) {
         EXPECT_FLOAT_EQ(r.surface.coefficientXDragWhenXPositiveFlow, 1.0f);
         EXPECT_FLOAT_EQ(r.surface.coefficientXDragWhenXNegativeFlow, 1.0f);
     }},
    {"a value without closing '_' is absent", "wing_drive_mass:0.5",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.drive.bladeMass, 1.0f); }},
    {"the id is lowered by the general key", "wing_surface_id:LeftWing_",
     [](const Records& r) { EXPECT_EQ(r.surface.id, "leftwing"); }},
    {"an id at position 0 is not set", "_id:LeftWing_wing_surface_",
     [](const Records& r) { EXPECT_EQ(r.surface.id, ""); }},
    {"the first occurrence of a key counts", "w_surface_coefficientZDrag:2_coefficientZDrag:3_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.coefficientZDragWhenZNegativeFlow, 2.0f); }},
    {"keys are matched ignoring case", "w_surface_COEFFICIENTydrag:0.25_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.coefficientYDragWhenYPositiveFlow, 0.25f); }},
    {"keywords are case-sensitive", "w_SURFACE_x_",
     [](const Records&) { EXPECT_FALSE(GAircraft::isLabeledSurfaceName("w_SURFACE_x_")); }},

    // Numbers and booleans.
    {"'.' is the decimal point and exponents read", "w_surface_wash:-2.5e1_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.propWashFactor, -25.0f); }},
    {"trailing text makes the value 0, still present", "w_surface_exponent:1.5x_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.coefficientExponent, 0.0f); }},
    {"nan reads as 0", "w_surface_exponent:nan_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.coefficientExponent, 0.0f); }},
    {"inf reads as 0", "w_surface_exponent:inf_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.coefficientExponent, 0.0f); }},
    {"a comma is not a decimal point", "w_surface_exponent:1,5_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.coefficientExponent, 0.0f); }},
    {"an empty value reads as 0", "w_surface_exponent:_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.coefficientExponent, 0.0f); }},
    {"booleans: false, enabled, 1 and other text",
     "w_surface_surfaceEnableThin:false_surfaceEnableXPositive:enabled_"
     "surfaceEnableYNegative:1_surfaceEnablePositive:yes_",
     [](const Records& r) {
         // The two literals join into one name with four flags: enabled and 1 read as true, while
         // false and yes both read as false.
         EXPECT_FALSE(r.surface.surfaceEnableThin);
         EXPECT_TRUE(r.surface.surfaceEnableXPositive);
         EXPECT_TRUE(r.surface.surfaceEnableYNegative);
         EXPECT_FALSE(r.surface.surfaceEnablePositive);
     }},

    // Surface flags and shapes.
    {"one face shape leaves the others at default", "x_surface_shapexnegative:sphere_",
     [](const Records& r) {
         EXPECT_EQ(r.surface.shapeXNegative, Shape::sphere);
         EXPECT_EQ(r.surface.shapeXPositive, Shape::default_shape);
         EXPECT_EQ(r.surface.shapeYPositive, Shape::default_shape);
         EXPECT_EQ(r.surface.shapeZNegative, Shape::default_shape);
     }},
    {"npleqh is tested before npleq", "x_surface_shape:npleqh_",
     [](const Records& r) {
         // npleq is the start of npleqh, so testing the shorter word first would match it and lose
         // the h. The loop covers all six faces, as a plain shape key sets each of them.
         for (Shape s : {r.surface.shapeXPositive, r.surface.shapeXNegative, r.surface.shapeYPositive,
                         r.surface.shapeYNegative, r.surface.shapeZPositive, r.surface.shapeZNegative}) {
             EXPECT_EQ(s, Shape::npleqh_profile);
         }
     }},
    {"nplec gives nplec_profile", "x_surface_shape:nplec_",
     [](const Records& r) { EXPECT_EQ(r.surface.shapeYNegative, Shape::nplec_profile); }},
    {"an axis shape overrides the all-faces shape", "x_surface_shape:cube_shapez:halfsphere_",
     [](const Records& r) {
         // shape fills all six faces with cube, then shapez replaces the two Z faces; the other
         // order would leave cube on Z.
         EXPECT_EQ(r.surface.shapeXPositive, Shape::cube);
         EXPECT_EQ(r.surface.shapeZPositive, Shape::halfsphere);
         EXPECT_EQ(r.surface.shapeZNegative, Shape::halfsphere);
     }},
    {"an unknown shape keeps the current type", "x_surface_shape:blob_",
     [](const Records& r) {
         // The type stays, but the text that was not understood is kept in the parameter field.
         EXPECT_EQ(r.surface.shapeXPositive, Shape::default_shape);
         EXPECT_EQ(r.surface.shapeXPositiveParameter, "blob");
     }},
    {"_nolift_ clears every lift coefficient", "x_surface_nolift_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.coefficientYLiftWhenZNegativeFlow, 0.0f); }},
    {"_laminarflowy_ sets only the Y pair", "x_surface_laminarflowy_",
     [](const Records& r) {
         EXPECT_EQ(r.surface.behaviourYPositive, Behaviour::laminar_analysis);
         EXPECT_EQ(r.surface.behaviourYNegative, Behaviour::laminar_analysis);
         EXPECT_EQ(r.surface.behaviourXPositive, Behaviour::parent_behaviour);
     }},
    {"wash then propWashFactor: the later key wins", "x_surface_propWashFactor:3_wash:2_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.surface.propWashFactor, 3.0f); }},

    // Pivots: axis names, channels, any sources.
    {"a channel source with its minimum, channel 3 untouched", "flap_pivot_axis1:flaps_axis1min:-30_",
     [](const Records& r) {
         // flaps is the name text for the flapsdown source. The minimum belongs to channel 1, and
         // channel 3 keeps none as both value and name.
         EXPECT_EQ(r.pivot.ch1Source, Source::flapsdown);
         EXPECT_FLOAT_EQ(r.pivot.ch1PivotAngleWhenMin, -30.0f);
         EXPECT_EQ(r.pivot.ch3Source, Source::none);
         EXPECT_EQ(r.pivot.ch3SourceName, "none");
     }},
    {"an unknown source is `any` keyed by its text", "needle_pivot_axis1:mygauge_",
     [](const Records& r) {
         EXPECT_EQ(r.pivot.ch1Source, Source::any);
         EXPECT_EQ(r.pivot.ch1SourceName, "mygauge");
         // Reading such a source also creates the shared table of named values, a side effect that
         // outlives the record and makes the fixture's resets necessary.
         EXPECT_NE(kex::GPivot::anyPivots, nullptr);
     }},
    {"channel keys touch only their channel", "x_pivot_axis2:elevators_axis2mul:2_",
     [](const Records& r) {
         // The plural elevators maps to elevator. The factor from axis2mul goes to channel 2,
         // while channel 1 keeps its default of 1.
         EXPECT_EQ(r.pivot.ch2Source, Source::elevator);
         EXPECT_FLOAT_EQ(r.pivot.ch2PivotTurnsPerUnit, 2.0f);
         EXPECT_EQ(r.pivot.ch1Source, Source::none);
         EXPECT_FLOAT_EQ(r.pivot.ch1PivotTurnsPerUnit, 1.0f);
     }},
    {"a plain pivot turns about right", "x_pivot_",
     [](const Records& r) { EXPECT_EQ(r.pivot.rotationPivotAxis, Axis::right); }},
    {"_fwd_ turns about forward", "x_pivot_fwd_",
     [](const Records& r) { EXPECT_EQ(r.pivot.rotationPivotAxis, Axis::forward); }},
    {"the axis keyword form", "x_pivot:up_",
     [](const Records& r) { EXPECT_EQ(r.pivot.rotationPivotAxis, Axis::up); }},
    {"the last matching axis test (right) wins", "x_pivot_up_right_",
     [](const Records& r) { EXPECT_EQ(r.pivot.rotationPivotAxis, Axis::right); }},
    {"offsets: the later key of the table wins", "x_pivot_upoffset:7_offsetup:5_",
     [](const Records& r) { EXPECT_FLOAT_EQ(r.pivot.rotationAroundUpOffset, 7.0f); }},
    {"min and max set the limits", "x_pivot_min:-10_max:20_",
     [](const Records& r) {
         EXPECT_FLOAT_EQ(r.pivot.limitMin, -10.0f);
         EXPECT_FLOAT_EQ(r.pivot.limitMax, 20.0f);
     }},

    // Drives: types, preset then overrides, the force-key order.
    {"a type value stops at the '_'", "rotor_drive_type:rotor_basic_",
     [](const Records& r) { EXPECT_EQ(r.drive.type, DriveType::rotor); }},
    {"the underscore-free form of rotor_basic", "rotor_drive_type:basicrotor_",
     [](const Records& r) { EXPECT_EQ(r.drive.type, DriveType::rotor_basic); }},
    {"an unknown type falls back to basic", "rotor_drive_type:warp_",
     [](const Records& r) { EXPECT_EQ(r.drive.type, DriveType::basic); }},
    {"preset then an overriding key", "tail_drive_preset:attackHelicopter_bladeNumber:2_",
     [](const Records& r) {
         // The preset brings the type, the blade values, the forces and the shaft id; bladeNumber
         // is applied after it and replaces just that one value. A preset applied last would wipe
         // out the single keys.
         EXPECT_EQ(r.drive.type, DriveType::rotor_basic);
         EXPECT_EQ(r.drive.bladeNumber, 2);
         EXPECT_FLOAT_EQ(r.drive.bladeMass, 100.0f);
         EXPECT_FLOAT_EQ(r.drive.bladeLength, 5.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleMax, 12857.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleAfterburner, 12857.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleRpmConversionFilter, 0.00005f);
         EXPECT_EQ(r.drive.shaftOutputPivotId, "drive1");
     }},
    {"the acrobatic preset", "x_drive_preset:acrobatic_",
     [](const Records& r) {
         EXPECT_FLOAT_EQ(r.drive.throttleRpmConversionRatio, 23000.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleMax, 1.0f);
         EXPECT_EQ(r.drive.shaftOutputPivotId, "drive1");
     }},
    {"dryForce alone sets both levels", "x_drive_dryForce:10_",
     [](const Records& r) {
         EXPECT_FLOAT_EQ(r.drive.throttleMax, 10.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleAfterburner, 10.0f);
     }},
    {"dryForce and aftForce together", "x_drive_dryForce:10_aftForce:15_",
     [](const Records& r) {
         // With both keys present each goes to its own level. Alone, either key fills both, as the
         // rows before and after show, so aftForce may write throttleMax just when dryForce is
         // absent.
         EXPECT_FLOAT_EQ(r.drive.throttleMax, 10.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleAfterburner, 15.0f);
     }},
    {"aftForce alone sets both levels", "x_drive_aftForce:15_",
     [](const Records& r) {
         EXPECT_FLOAT_EQ(r.drive.throttleMax, 15.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleAfterburner, 15.0f);
     }},
    {"force sets both, idleForce the idle level", "x_drive_force:7_idleForce:1_",
     [](const Records& r) {
         EXPECT_FLOAT_EQ(r.drive.throttleMax, 7.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleAfterburner, 7.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleIdle, 1.0f);
     }},
    {"rpms of a basic drive is its conversion ratio", "x_drive_rpms:300_",
     [](const Records& r) {
         // Where rpms lands depends on the drive type: here it is the conversion ratio, and the
         // target speed keeps 700. In the next row basicrotor sends it to the target speed and the
         // ratio keeps 1, so the type has to be settled before rpms is stored.
         EXPECT_FLOAT_EQ(r.drive.throttleRpmConversionRatio, 300.0f);
         EXPECT_FLOAT_EQ(r.drive.theoreticalTargetRpms, 700.0f);
     }},
    {"rpms of a basic rotor is its target speed", "x_drive_type:basicrotor_rpms:300_",
     [](const Records& r) {
         EXPECT_FLOAT_EQ(r.drive.theoreticalTargetRpms, 300.0f);
         EXPECT_FLOAT_EQ(r.drive.throttleRpmConversionRatio, 1.0f);
     }},
    {"rpms and power of a rotor2", "x_drive_type:rotor2_rpms:300_power:50_",
     [](const Records& r) {
         EXPECT_EQ(r.drive.type, DriveType::up_rotor2);
         EXPECT_FLOAT_EQ(r.drive.theoreticalTargetRpms, 300.0f);
         EXPECT_FLOAT_EQ(r.drive.theoreticalEnginePower, 50.0f);
     }},
    {"bladeNumber rounds half to even (down)", "x_drive_bladeNumber:2.5_",
     [](const Records& r) { EXPECT_EQ(r.drive.bladeNumber, 2); }},
    {"bladeNumber rounds half to even (up)", "x_drive_bladeNumber:3.5_",
     [](const Records& r) { EXPECT_EQ(r.drive.bladeNumber, 4); }},
    {"a huge bladeNumber is clamped, not undefined", "x_drive_bladeNumber:1e30_",
     [](const Records& r) { EXPECT_EQ(r.drive.bladeNumber, INT_MAX); }},
    {"vibrator ids round down",
     "x_drive_overspeedPitchFactorVibratorId:3.9_overspeedYawFactorVibratorId:-0.5_",
     [](const Records& r) {
         // Rounding is towards minus infinity: 3.9 gives 3 and -0.5 gives -1, where a plain cast
         // would give 0. The roll id has no key in the name and keeps 4.
         EXPECT_EQ(r.drive.overspeedPitchFactorVibratorId, 3);
         EXPECT_EQ(r.drive.overspeedYawFactorVibratorId, -1);
         EXPECT_EQ(r.drive.overspeedRollFactorVibratorId, 4);
     }},
    {"a pivot name makes the control `pivot`", "x_drive_powerControlByPivot:lever_",
     [](const Records& r) {
         // Naming a pivot also switches the control to pivot, so no second key is needed; the side
         // cyclic control is separate and keeps its default.
         EXPECT_EQ(r.drive.powerControlBy, ControlBy::pivot);
         EXPECT_EQ(r.drive.powerControlByPivot, "lever");
         EXPECT_EQ(r.drive.powerCyclicSideControlBy, ControlBy::defaultvalue);
     }},
    {"the control key read after the pivot name wins",
     "x_drive_powerControlByPivot:lever_powerControlBy:rudder_",
     [](const Records& r) {
         // powerControlBy is read later and replaces the control with rudder, yet the pivot name
         // stays stored.
         EXPECT_EQ(r.drive.powerControlBy, ControlBy::rudder);
         EXPECT_EQ(r.drive.powerControlByPivot, "lever");
     }},
    {"tail offset components, both spellings", "x_drive_basicRotorTailOffset.z:-8_basicRotorTailOffsetY:2_",
     [](const Records& r) {
         // Each key writes one component: .z and a capital Y are both accepted, and x keeps 0
         // because no key names it.
         EXPECT_FLOAT_EQ(r.drive.basicRotorTailOffset.x, 0.0f);
         EXPECT_FLOAT_EQ(r.drive.basicRotorTailOffset.y, 2.0f);
         EXPECT_FLOAT_EQ(r.drive.basicRotorTailOffset.z, -8.0f);
     }},
    {"pivotId names the shaft output; bladeWidth sets both widths", "x_drive_pivotId:rotor1_bladeWidth:0.3_",
     [](const Records& r) {
         EXPECT_EQ(r.drive.shaftOutputPivotId, "rotor1");
         EXPECT_FLOAT_EQ(r.drive.bladeWidthMin, 0.3f);
         EXPECT_FLOAT_EQ(r.drive.bladeWidthMax, 0.3f);
     }},
    {"powered is a boolean", "x_engine_powered:false_",
     [](const Records& r) { EXPECT_FALSE(r.drive.powered); }},

    // Engine-speed and camera nodes.
    {"a turning camera", "cam_camera_",
     [](const Records& r) {
         EXPECT_TRUE(r.isMisc);
         EXPECT_TRUE(r.misc.cameraPosition);
         EXPECT_TRUE(r.misc.cameraCanRotate);
     }},
    {"a fixed camera", "cam_fixedcamera_",
     [](const Records& r) {
         EXPECT_TRUE(r.misc.cameraPosition);
         EXPECT_FALSE(r.misc.cameraCanRotate);
     }},
    {"a low-speed model with its keys", "prop_enginelospeed_pivotId:drive1_rpmThreshold:500_",
     [](const Records& r) {
         EXPECT_TRUE(r.misc.lospeed);
         EXPECT_FALSE(r.misc.hispeed);
         EXPECT_EQ(r.misc.pivotId, "drive1");
         EXPECT_FLOAT_EQ(r.misc.rpmThreshold, 500.0f);
     }},
    {"the first matching misc keyword decides", "x_enginehispeed_camera_",
     [](const Records& r) {
         // Both keywords are in the name, but the reader settles on the first that it tests, so
         // the camera flag stays off.
         EXPECT_TRUE(r.misc.hispeed);
         EXPECT_FALSE(r.misc.cameraPosition);
     }},
    {"no misc keyword, no misc record", "x_surface_", [](const Records& r) { EXPECT_FALSE(r.isMisc); }},

    // Trails.
    {"width sets both widths, a later key overrides one", "smoke_trail_width:0.3_endWidth:0_",
     [](const Records& r) {
         EXPECT_FLOAT_EQ(r.trail.startWidth, 0.3f);
         // An explicit 0 is a value and not a missing key, so the end width drops to zero after
         // width had set it to 0.3.
         EXPECT_FLOAT_EQ(r.trail.endWidth, 0.0f);
     }},
    {"mode and material (text values arrive lower-cased)", "t_trail_mode:throttle_material:Smoke_",
     [](const Records& r) {
         EXPECT_EQ(r.trail.mode, TrailMode::throttle);
         EXPECT_EQ(r.trail.materialName, "smoke");
     }},
    {"no keys keeps the defaults", "t_trail_",
     [](const Records& r) {
         EXPECT_EQ(r.trail.mode, TrailMode::standard);
         EXPECT_EQ(r.trail.materialName, "Particles/Additive");
         EXPECT_FLOAT_EQ(r.trail.endWidth, 0.05f);
     }},
};

// Clears the flight statics before and after every row, so a table of named values made by one
// name is not there for the next, whatever order the tests run in.
class NameGrammar : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override { kex::resetFlightStatics(); }
    void TearDown() override { kex::resetFlightStatics(); }
};

TEST_P(NameGrammar, ReadsTheRecordAsLabelled) {
    const Case& c = GetParam();
    // The checks sit in a shared table, so a failure's own line says little; the trace adds the
    // reason and the name.
    SCOPED_TRACE(std::string(c.reason) + ": " + c.name);
    Records r;
    // All five readers see every name, whether or not their keyword is in it; the check then looks
    // at the records it cares about.
    GAircraft::readSurfaceLabel(c.name, r.surface, nullptr);
    GAircraft::readPivotLabel(c.name, r.pivot, nullptr);
    r.isMisc = GAircraft::readMiscLabel(c.name, r.misc, nullptr);
    GAircraft::readDriveLabel(c.name, r.drive, nullptr);
    GAircraft::readTrailLabel(c.name, r.trail, nullptr);
    c.check(r);
}

INSTANTIATE_TEST_SUITE_P(Labels, NameGrammar, ::testing::ValuesIn(kCases));

TEST(NameGrammarSearch, PrefixAndSuffixRules) {
    std::string value;
    // The prefix is found at index 2 and the value runs from its end to the next underscore,
    // giving v.
    EXPECT_TRUE(GAircraft::FindString("ab_k:v_", "_k:", "_", value));
    EXPECT_EQ(value, "v");
    EXPECT_FALSE(GAircraft::FindString("_k:v_", "_k:", "_", value)) << "hit at position 0";
    EXPECT_FALSE(GAircraft::FindString("ab_k:v", "_k:", "_", value)) << "no closing suffix";
    EXPECT_FALSE(GAircraft::FindString("ab_K:v_", "_k:", "_", value)) << "case-sensitive form";
    // The form that ignores case lowers the value too: VaL comes back as val, so text that needs
    // its capitals does not survive it.
    EXPECT_TRUE(GAircraft::FindStringIgnoreCase("ab_K:VaL_", "_k:", "_", value));
    EXPECT_EQ(value, "val");
    float f = 1;
    EXPECT_TRUE(GAircraft::FindFloatIgnoreCase("a_X:1E2_", "_x:", "_", f));
    EXPECT_FLOAT_EQ(f, 100.0f);
    bool b = false;
    EXPECT_TRUE(GAircraft::FindBool("a_on:enabled_", "_on:", "_", b));
    EXPECT_TRUE(b);
    EXPECT_FLOAT_EQ(GAircraft::ReplaceFloatIgnoreCase("a_x:2_", "y", 7.0f), 7.0f)
        << "absent gives the default";
    // The name holds _x: with a value, but no _x_ that would mark a flag.
    EXPECT_FALSE(GAircraft::ReplaceIsSetIgnoreCase("a_x:2", "x"));
}

TEST(NamedValues, SetGetDeleteAndNeverSetReadsZero) {
    // Starts without a table, since the null check below would fail on one left by an earlier
    // test.
    kex::resetFlightStatics();
    EXPECT_FLOAT_EQ(kex::GPivot::getAnyPivot("engine"), 0.0f);
    EXPECT_EQ(kex::GPivot::anyPivots, nullptr) << "reading does not create the table";
    EXPECT_TRUE(kex::GPivot::setAnyPivot("engine", 2.5f));
    EXPECT_TRUE(kex::GPivot::setAnyPivot("engine", 3.5f));
    EXPECT_FLOAT_EQ(kex::GPivot::getAnyPivot("engine"), 3.5f);
    EXPECT_FLOAT_EQ(kex::GPivot::getAnyPivot("Engine"), 0.0f) << "names compare exactly";
    EXPECT_TRUE(kex::GPivot::delAnyPivot("engine"));
    // The second delete finds nothing and says so with false; reading the name then gives 0, as
    // for one that was not set.
    EXPECT_FALSE(kex::GPivot::delAnyPivot("engine"));
    EXPECT_FLOAT_EQ(kex::GPivot::getAnyPivot("engine"), 0.0f);
    kex::resetFlightStatics();
}

TEST(FlightTypes, TextForms) {
    using kex::GDrive;
    using kex::GPivot;
    using kex::GSurface;
    EXPECT_EQ(GSurface::fromTSurfaceShapeType(Shape::default_shape), "default");
    EXPECT_EQ(GSurface::fromTSurfaceShapeType(Shape::horten), "horten");
    EXPECT_EQ(GSurface::fromTSurfaceShapeType(Shape::unknown), "unknown");
    EXPECT_EQ(GSurface::fromTSurfaceShapeType(static_cast<Shape>(99)), "unknown");
    // Starts at a value neither result uses, so both writes show.
    std::int32_t end = -1;
    EXPECT_EQ(GSurface::shapeTypeFromParameterReturnEndPosition("xxlongcylinderyy", Shape::plane, end),
              Shape::long_cylinder);
    // xx is 2 characters and longcylinder 12, so the end lies just past the match, at 14. With no
    // match the given fallback shape comes back and the end is 0.
    EXPECT_EQ(end, 14);
    EXPECT_EQ(GSurface::shapeTypeFromParameterReturnEndPosition("zzz", Shape::cone, end), Shape::cone);
    EXPECT_EQ(end, 0);
    // This form takes no fallback and answers unknown, unlike the one above.
    EXPECT_EQ(GSurface::toTSurfaceShapeType("zzz"), Shape::unknown);
    EXPECT_EQ(GSurface::toTSurfaceShapeType("cambered_plate"), Shape::cambered_plate);
    EXPECT_EQ(GDrive::toTDriveType("tailrotor2"), DriveType::right_rotor2);
    EXPECT_EQ(GDrive::toTDriveType("propeller2"), DriveType::forward_rotor2);
    // Each enum has its own answer for what it does not know: basic for drives, any for pivot
    // sources, standard for trail modes.
    EXPECT_EQ(GDrive::fromTDriveType(static_cast<DriveType>(42)), "basic");
    EXPECT_EQ(GDrive::toTDrivePowerControlBy("default"), ControlBy::defaultvalue);
    EXPECT_EQ(GDrive::toTDrivePowerControlBy("ailerons"), ControlBy::ailerons);
    EXPECT_EQ(GPivot::toTAxisSource("aileron"), Source::ailerons);
    EXPECT_EQ(GPivot::toTAxisSource("gears"), Source::gearsdown);
    EXPECT_EQ(GPivot::fromTAxisSource(static_cast<Source>(17)), "any");
    EXPECT_EQ(kex::GTrail::toTTrailMode("smoke"), TrailMode::standard);
    EXPECT_EQ(kex::GTrail::fromTTrailMode(TrailMode::throttle), "throttle");
    kex::resetFlightStatics();
}

} // namespace
