/*
 * Defines the enumerations shared by the flight components, each group in a namespace of its own,
 * together with constant tables of their names. An enumerator's number is its index in the
 * matching table, so the two must keep the same order and grow together. The template enumName
 * does the bounds-checked lookup, and the declared converters build on the tables and add
 * alternative spellings and fallbacks. The tables are inline constants, so including the header in
 * many sources still gives one definition.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// Enumerations of the flight model and their text forms. Each is reached through its owning class
/// (GSurface::TSurfaceShapeType, GPivot::TAxisSource, GAircraft::TAxisSource...); they live here so that
/// the descriptor records and the components can share them without including one another.
namespace kex {

namespace gsurface {
// The numbers index kShapeTypeNames. fromTSurfaceShapeType also has the range 3 to 29 written into
// it, so a shape inserted before unknown needs changes to the table, to that range and to the
// parser's list of spellings.
enum class TSurfaceShapeType : std::int32_t {
    default_shape = 0,
    custom_shape = 1,
    parent_shape = 2,
    plane = 3,
    sphere = 4,
    halfsphere = 5,
    cone = 6,
    cube = 7,
    rhombus = 8,
    cylinder = 9,
    long_cylinder = 10,
    short_cylinder = 11,
    streamline = 12,
    half_streamline = 13,
    naca_profile = 14,
    tsagib_profile = 15,
    npleq_profile = 16,
    npleqh_profile = 17,
    nplec_profile = 18,
    nplech_profile = 19,
    parsec_profile = 20,
    rosner_profile = 21,
    biconvex = 22,
    wedge = 23,
    cambered_plate = 24,
    vandevooren = 25,
    newman = 26,
    joukovsky = 27,
    helmboldkeune = 28,
    horten = 29,
    unknown = 30,
};
// The numbers index kBehaviourTypeNames, so a new value goes at the end of both.
enum class TSurfaceBehaviourType : std::int32_t {
    default_behaviour = 0,
    parent_behaviour = 1,
    non_laminar_analysis = 2,
    laminar_analysis = 3,
};
// Holds the full enumerator names in order, with "unknown" at index 30. The first three entries
// differ from what fromTSurfaceShapeType returns for those values, which is the shorter text.
inline constexpr std::array<std::string_view, 31> kShapeTypeNames{
    "default_shape",  "custom_shape",   "parent_shape",   "plane",           "sphere",
    "halfsphere",     "cone",           "cube",           "rhombus",         "cylinder",
    "long_cylinder",  "short_cylinder", "streamline",     "half_streamline", "naca_profile",
    "tsagib_profile", "npleq_profile",  "npleqh_profile", "nplec_profile",   "nplech_profile",
    "parsec_profile", "rosner_profile", "biconvex",       "wedge",           "cambered_plate",
    "vandevooren",    "newman",         "joukovsky",      "helmboldkeune",   "horten",
    "unknown"};
inline constexpr std::array<std::string_view, 4> kBehaviourTypeNames{
    "default_behaviour", "parent_behaviour", "non_laminar_analysis", "laminar_analysis"};

/// "default", "custom", "parent", then the enumerator names up to "horten"; "unknown" for anything else.
[[nodiscard]] std::string_view fromTSurfaceShapeType(TSurfaceShapeType s);
/// First shape whose text (or short form) is contained in parameter; previous_shape and endPosition 0 when
/// none is. endPosition is the index just after the matched text.
[[nodiscard]] TSurfaceShapeType shapeTypeFromParameterReturnEndPosition(std::string_view parameter,
                                                                        TSurfaceShapeType previous_shape,
                                                                        std::int32_t& endPosition);
} // namespace gsurface

namespace gdrive {
// toTDriveType finds values 0 to 6 by looping over the table and 7 to 10 by separate comparisons.
// Moving a type across that border means changing the parser too.
enum class TDriveType : std::int32_t {
    basic = 0,
    propeller = 1,
    rotor = 2,
    tailrotor = 3,
    turbofan = 4,
    sin = 5,
    cos = 6,
    rotor_basic = 7,
    forward_rotor2 = 8,
    up_rotor2 = 9,
    right_rotor2 = 10,
};
// The first enumerator can't be called default, which is a C++ keyword; the parser accepts
// "default" as text for it all the same.
enum class TDrivePowerControlBy : std::int32_t {
    defaultvalue = 0,
    throttle = 1,
    pivot = 2,
    elevator = 3,
    ailerons = 4,
    rudder = 5,
};
// Must follow the order of TDriveType, because the parser casts the index it finds straight to the
// enumeration.
inline constexpr std::array<std::string_view, 11> kDriveTypeNames{
    "basic", "propeller",   "rotor",          "tailrotor", "turbofan",    "sin",
    "cos",   "rotor_basic", "forward_rotor2", "up_rotor2", "right_rotor2"};
// Order matters in both directions here: toTDrivePowerControlBy turns an index into a value, and
// fromTDrivePowerControlBy turns a value into an index.
inline constexpr std::array<std::string_view, 6> kPowerControlByNames{"defaultvalue", "throttle", "pivot",
                                                                      "elevator",     "ailerons", "rudder"};
// Takes exact names and a few alternatives such as "propeller2" for forward_rotor2. Any other text
// gives basic.
[[nodiscard]] TDriveType toTDriveType(std::string_view s);
// A value outside the table gives "basic", so the result is never empty.
[[nodiscard]] std::string_view fromTDriveType(TDriveType t);
// "default", "defaultvalue" and unrecognised text all give the same value.
[[nodiscard]] TDrivePowerControlBy toTDrivePowerControlBy(std::string_view s);
[[nodiscard]] std::string_view fromTDrivePowerControlBy(TDrivePowerControlBy v);
} // namespace gdrive

namespace gpivot {
enum class TAxisOrientation : std::int32_t { forward = 0, right = 1, up = 2 };
// Not interchangeable with gaircraft::TAxisSource, which has the same name but other values: 3 is
// elevator here and axis there.
enum class TAxisSource : std::int32_t {
    none = 0,
    dummy = 1,
    any = 2,
    elevator = 3,
    ailerons = 4,
    rudder = 5,
    gearsdown = 6,
    flapsdown = 7,
    brakes = 8,
    engine = 9,
    throttle = 10,
    altimeter = 11,
    vario = 12,
    rpm = 13,
    velocity = 14,
    heading = 15,
    gs = 16,
};
inline constexpr std::array<std::string_view, 3> kAxisOrientationNames{"forward", "right", "up"};
// Includes "any" at index 2, although toTAxisSourceText has no row for that text and gets there by
// its fallback.
inline constexpr std::array<std::string_view, 17> kAxisSourceNames{
    "none",   "dummy",    "any",       "elevator", "ailerons", "rudder",   "gearsdown", "flapsdown", "brakes",
    "engine", "throttle", "altimeter", "vario",    "rpm",      "velocity", "heading",   "gs"};
/// Known names (and short forms) give their source; any other text gives `any` without side effects.
/// GPivot::toTAxisSource adds the creation of the named-value table.
[[nodiscard]] TAxisSource toTAxisSourceText(std::string_view s);
// Out-of-range values give "any", the same value that unknown text parses to.
[[nodiscard]] std::string_view fromTAxisSource(TAxisSource v);
} // namespace gpivot

namespace gtrail {
enum class TTrailMode : std::int32_t { standard = 0, throttle = 1 };
inline constexpr std::array<std::string_view, 2> kTrailModeNames{"standard", "throttle"};
// Any text other than "throttle" gives standard.
[[nodiscard]] TTrailMode toTTrailMode(std::string_view s);
[[nodiscard]] std::string_view fromTTrailMode(TTrailMode m);
} // namespace gtrail

namespace gaircraft {
// The numbers index the kAxisSourceNames of this namespace, which has twelve entries; the table of
// the same name in gpivot has seventeen and belongs to the other enumeration.
enum class TAxisSource : std::int32_t {
    none = 0,
    keys = 1,
    keys_exp = 2,
    axis = 3,
    inv_axis = 4,
    axis_exp = 5,
    inv_axis_exp = 6,
    user = 7,
    mix = 8,
    mix_exp = 9,
    inv_mix = 10,
    inv_mix_exp = 11,
};
// Numbered apart from the other control enumerations. The elevator is 1 here but 3 in
// gpivot::TAxisSource and in TDrivePowerControlBy, so converting between them needs a mapping and
// not a cast.
enum class TSensivityChannel : std::int32_t { none = 0, elevator = 1, ailerons = 2, rudder = 3 };
enum class TSurfaceMethod : std::int32_t {
    rigidbodyGetPointVelocity = 0,
    rigidbodyGetPointVelocityWithPropwash = 1,
    deltaFiltered = 2,
    deltaFilteredWithPropwash = 3,
};
// The numbers are specific to this type: helicopter is 4 here and 2 in TCrashType.
enum class TGroundEffectType : std::int32_t {
    none = 0,
    airplane = 1,
    airplanesoft = 2,
    airplanesoft2 = 3,
    helicopter = 4,
    helicoptersoft = 5,
    hovercraft = 6,
};
enum class TCrashType : std::int32_t { none = 0, airplane = 1, helicopter = 2 };
inline constexpr std::array<std::string_view, 12> kAxisSourceNames{
    "none",         "keys", "keys_exp", "axis",    "inv_axis", "axis_exp",
    "inv_axis_exp", "user", "mix",      "mix_exp", "inv_mix",  "inv_mix_exp"};
inline constexpr std::array<std::string_view, 4> kSensivityChannelNames{"none", "elevator", "ailerons",
                                                                        "rudder"};
inline constexpr std::array<std::string_view, 4> kSurfaceMethodNames{
    "rigidbodyGetPointVelocity", "rigidbodyGetPointVelocityWithPropwash", "deltaFiltered",
    "deltaFilteredWithPropwash"};
inline constexpr std::array<std::string_view, 7> kGroundEffectTypeNames{
    "none", "airplane", "airplanesoft", "airplanesoft2", "helicopter", "helicoptersoft", "hovercraft"};
inline constexpr std::array<std::string_view, 3> kCrashTypeNames{"none", "airplane", "helicopter"};
} // namespace gaircraft

/// Name of an enumerator by index into a names table; "" when out of range.
template <std::size_t N>
[[nodiscard]] constexpr std::string_view enumName(const std::array<std::string_view, N>& names,
                                                  std::int32_t v) {
    // Both bounds are tested before the array is read. With six names, 5 gives the last one, while
    // 6 and -1 give an empty view, which the converters take as the signal to use their fallback.
    // A table must therefore not contain an empty name.
    return v >= 0 && static_cast<std::size_t>(v) < N ? names[static_cast<std::size_t>(v)]
                                                     : std::string_view{};
}

} // namespace kex
