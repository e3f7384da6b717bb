/*
 * Converts the flight model's enumerations to text and back. Going to text, most functions index a
 * names table through enumName and substitute a fixed name when the value is out of range. Going
 * from text, the functions compare whole strings, case-sensitively, except the shape parser, which
 * searches inside a longer text. Unrecognised input gives a default value instead of an error, so
 * a caller can't tell a typing mistake from a deliberate default. Nothing here keeps state between
 * calls.
 */
#include "flight/flight_types.hpp"

#include <initializer_list>

namespace kex {

namespace gsurface {

// The first three shapes get short names that differ from their table entries: value 0 gives
// "default", while kShapeTypeNames[0] is "default_shape". The parser below accepts both forms.
std::string_view fromTSurfaceShapeType(TSurfaceShapeType s) {
    switch (s) {
    case TSurfaceShapeType::default_shape:
        return "default";
    case TSurfaceShapeType::custom_shape:
        return "custom";
    case TSurfaceShapeType::parent_shape:
        return "parent";
    default:
        break;
    }
    const auto v = static_cast<std::int32_t>(s);
    // The range test protects the array index, because a cast can put any 32-bit number into the
    // enumeration. For example, 5 gives "halfsphere", while 30 and -1 both give "unknown".
    return v >= 3 && v <= 29 ? kShapeTypeNames[static_cast<std::size_t>(v)] : std::string_view{"unknown"};
}

namespace {
// One shape with its accepted spellings, tried from left to right. A longer spelling has to
// precede a shorter one it contains, or the reported end would fall inside the word.
struct ShapeForms {
    TSurfaceShapeType type;
    std::initializer_list<std::string_view> forms;
};
// Longer names come before the shorter names they contain ("halfsphere" before "sphere").
const ShapeForms kShapeForms[] = {
    {TSurfaceShapeType::default_shape, {"default_shape", "default"}},
    {TSurfaceShapeType::custom_shape, {"custom_shape", "custom"}},
    {TSurfaceShapeType::parent_shape, {"parent_shape", "parent"}},
    {TSurfaceShapeType::plane, {"plane"}},
    {TSurfaceShapeType::halfsphere, {"halfsphere"}},
    {TSurfaceShapeType::sphere, {"sphere"}},
    {TSurfaceShapeType::cone, {"cone"}},
    {TSurfaceShapeType::cube, {"cube"}},
    {TSurfaceShapeType::rhombus, {"rhombus"}},
    {TSurfaceShapeType::long_cylinder, {"long_cylinder", "longcylinder"}},
    {TSurfaceShapeType::short_cylinder, {"short_cylinder", "shortcylinder"}},
    {TSurfaceShapeType::cylinder, {"cylinder"}},
    {TSurfaceShapeType::half_streamline, {"half_streamline", "halfstreamline"}},
    {TSurfaceShapeType::streamline, {"streamline"}},
    {TSurfaceShapeType::naca_profile, {"naca_profile", "nacaprofile", "naca"}},
    {TSurfaceShapeType::tsagib_profile, {"tsagib_profile", "tsagibprofile", "tsagib"}},
    {TSurfaceShapeType::npleqh_profile, {"npleqh_profile", "npleqhprofile", "npleqh"}},
    {TSurfaceShapeType::npleq_profile, {"npleq_profile", "npleqprofile", "npleq"}},
    {TSurfaceShapeType::nplech_profile, {"nplech_profile", "nplechprofile", "nplech"}},
    {TSurfaceShapeType::nplec_profile, {"nplec_profile", "nplecprofile", "nplec"}},
    {TSurfaceShapeType::parsec_profile, {"parsec_profile", "parsecprofile", "parsec"}},
    {TSurfaceShapeType::rosner_profile, {"rosner_profile", "rosnerprofile", "rosner"}},
    {TSurfaceShapeType::biconvex, {"biconvex"}},
    {TSurfaceShapeType::wedge, {"wedge"}},
    {TSurfaceShapeType::cambered_plate, {"cambered_plate", "camberedplate"}},
    {TSurfaceShapeType::vandevooren, {"vandevooren"}},
    {TSurfaceShapeType::newman, {"newman"}},
    {TSurfaceShapeType::joukovsky, {"joukovsky"}},
    {TSurfaceShapeType::helmboldkeune, {"helmboldkeune"}},
    {TSurfaceShapeType::horten, {"horten"}},
};
} // namespace

// Table order decides the match, not the position in the text. "cube_sphere" gives sphere with
// endPosition 11, because the sphere row is tried before the cube row.
TSurfaceShapeType shapeTypeFromParameterReturnEndPosition(std::string_view parameter,
                                                          TSurfaceShapeType previous_shape,
                                                          std::int32_t& endPosition) {
    for (const ShapeForms& entry : kShapeForms) {
        for (std::string_view form : entry.forms) {
            if (const std::size_t at = parameter.find(form); at != std::string_view::npos) {
                // The end lets a caller go on reading after the shape name. In
                // "wing_naca_profile_x" the match starts at 5 and is 12 long, so the end is 17;
                // matching "naca" first would have given 9.
                endPosition = static_cast<std::int32_t>(at + form.size());
                return entry.type;
            }
        }
    }
    // Zero can't be confused with a match, since the shortest spelling has four characters and a
    // real end is therefore at least 4.
    endPosition = 0;
    return previous_shape;
}

} // namespace gsurface

namespace gdrive {

// Only the table names 0 to 6 are matched by the loop. The later four types are compared below,
// where each also has an alternative spelling.
TDriveType toTDriveType(std::string_view s) {
    for (std::size_t i = 0; i <= 6; ++i) {
        if (s == kDriveTypeNames[i]) {
            return static_cast<TDriveType>(i);
        }
    }
    if (s == "rotor_basic" || s == "basicrotor") {
        return TDriveType::rotor_basic;
    }
    if (s == "forward_rotor2" || s == "propeller2") {
        return TDriveType::forward_rotor2;
    }
    // Because whole strings are compared, "rotor2" arrives here and isn't taken for "rotor", which
    // the loop maps to value 2.
    if (s == "up_rotor2" || s == "rotor2") {
        return TDriveType::up_rotor2;
    }
    if (s == "right_rotor2" || s == "tailrotor2") {
        return TDriveType::right_rotor2;
    }
    return TDriveType::basic;
}

std::string_view fromTDriveType(TDriveType t) {
    const std::string_view name = enumName(kDriveTypeNames, static_cast<std::int32_t>(t));
    // No entry of the table is empty, so an empty name can only mean an out-of-range value.
    return name.empty() ? std::string_view{"basic"} : name;
}

TDrivePowerControlBy toTDrivePowerControlBy(std::string_view s) {
    // "default" is an extra spelling; the table itself holds "defaultvalue".
    if (s == "default") {
        return TDrivePowerControlBy::defaultvalue;
    }
    for (std::size_t i = 0; i < kPowerControlByNames.size(); ++i) {
        if (s == kPowerControlByNames[i]) {
            return static_cast<TDrivePowerControlBy>(i);
        }
    }
    return TDrivePowerControlBy::defaultvalue;
}

std::string_view fromTDrivePowerControlBy(TDrivePowerControlBy v) {
    const std::string_view name = enumName(kPowerControlByNames, static_cast<std::int32_t>(v));
    return name.empty() ? std::string_view{"defaultvalue"} : name;
}

} // namespace gdrive

namespace gpivot {

// Several spellings may share one source, such as "gears" and "gearsdown". The text "any" has no
// row of its own and reaches its value through the final return.
TAxisSource toTAxisSourceText(std::string_view s) {
    struct Form {
        std::string_view text;
        TAxisSource source;
    };
    static constexpr Form kForms[] = {
        {"none", TAxisSource::none},
        {"dummy", TAxisSource::dummy},
        {"elevator", TAxisSource::elevator},
        {"elevators", TAxisSource::elevator},
        {"aileron", TAxisSource::ailerons},
        {"ailerons", TAxisSource::ailerons},
        {"rudder", TAxisSource::rudder},
        {"gears", TAxisSource::gearsdown},
        {"gearsdown", TAxisSource::gearsdown},
        {"flaps", TAxisSource::flapsdown},
        {"flapsdown", TAxisSource::flapsdown},
        {"brakes", TAxisSource::brakes},
        {"engine", TAxisSource::engine},
        {"throttle", TAxisSource::throttle},
        {"altimeter", TAxisSource::altimeter},
        {"vario", TAxisSource::vario},
        {"rpm", TAxisSource::rpm},
        {"velocity", TAxisSource::velocity},
        {"heading", TAxisSource::heading},
        {"gs", TAxisSource::gs},
    };
    for (const Form& f : kForms) {
        if (s == f.text) {
            return f.source;
        }
    }
    return TAxisSource::any;
}

// Gives the table name, not the spelling once parsed: "flaps" parses to flapsdown and comes back
// as "flapsdown".
std::string_view fromTAxisSource(TAxisSource v) {
    const std::string_view name = enumName(kAxisSourceNames, static_cast<std::int32_t>(v));
    return name.empty() ? std::string_view{"any"} : name;
}

} // namespace gpivot

namespace gtrail {

// Only the exact text "throttle" selects that mode; an empty or misspelt text gives standard.
TTrailMode toTTrailMode(std::string_view s) {
    return s == "throttle" ? TTrailMode::throttle : TTrailMode::standard;
}

std::string_view fromTTrailMode(TTrailMode m) {
    return m == TTrailMode::throttle ? "throttle" : "standard";
}

} // namespace gtrail

} // namespace kex
