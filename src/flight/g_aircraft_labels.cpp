// The node-name grammar: part keywords and key:value parameters written into node names.

#include "flight/g_aircraft.hpp"
#include "flight/g_drive.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_surface.hpp"
#include "flight/g_trail.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kex {

namespace {

// Folds only A to Z and passes other bytes through unchanged, so the result does not depend on the
// locale and the bytes of multi-byte characters are left intact.
constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Works on its own copy, because the view passed in usually points into a node name that must keep
// its case for the log lines.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = lower(c);
    }
    return out;
}

// The length test comes first, so the loop can index both views with the same i without running
// past the shorter one.
bool equalIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

/// First occurrence of needle in s at or after from, comparing without regard to ASCII case.
std::size_t findIgnoreCase(std::string_view s, std::string_view needle, std::size_t from = 0) {
    if (needle.size() > s.size()) {
        return std::string_view::npos;
    }
    // The bound is written as a sum rather than s.size() - needle.size(), so no unsigned
    // subtraction can wrap. With 10 characters in s and a needle of 4, the last start tried is 6.
    for (std::size_t i = from; i + needle.size() <= s.size(); ++i) {
        if (equalIgnoreCase(s.substr(i, needle.size()), needle)) {
            return i;
        }
    }
    return std::string_view::npos;
}

/// Where the text between prefix and suffix lies in s, when the parameter counts as present.
struct Span {
    // Half-open offsets into the scanned string: begin is the first character of the value and end
    // is the suffix's first character. They mean something only for the string that was searched.
    std::size_t begin{0};
    std::size_t end{0};
};

// The shared search behind the Find methods. For "wing_id:A1_" with prefix "_id:" and suffix "_",
// the prefix is found at 4, begin becomes 8 and end 10, which spans "A1". On failure out keeps
// what it held.
bool locate(std::string_view s, std::string_view prefix, std::string_view suffix, bool ignoreCase,
            Span& out) {
    const std::size_t at = ignoreCase ? findIgnoreCase(s, prefix) : s.find(prefix);
    // The first hit decides: at position 0 the parameter counts as absent, as does a missing suffix.
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    const std::size_t begin = at + prefix.size();
    // The suffix is searched from begin, so the underscore that opens the prefix cannot be taken
    // for the closing one. A suffix found right at begin gives an empty value, and the parameter
    // still counts as present.
    const std::size_t end = ignoreCase ? findIgnoreCase(s, suffix, begin) : s.find(suffix, begin);
    if (end == std::string_view::npos) {
        return false;
    }
    out = {begin, end};
    return true;
}

/// The parameter "_" + id + ":" value "_" without building the prefix (names are scanned for many keys).
bool locateKey(std::string_view s, std::string_view id, Span& out) {
    // The id plus its leading underscore and trailing colon: "min" needs 5 characters.
    const std::size_t need = id.size() + 2;
    std::size_t at = std::string_view::npos;
    // The two fixed characters are tested before the slower text comparison. They also keep keys
    // apart: "max" does not match inside "_limitMax:", since an underscore must stand directly
    // before it, and "shape" does not match "_shapex:", since the colon must follow directly.
    for (std::size_t i = 0; i + need <= s.size(); ++i) {
        if (s[i] == '_' && s[i + need - 1] == ':' && equalIgnoreCase(s.substr(i + 1, id.size()), id)) {
            at = i;
            break;
        }
    }
    // Same rule as in locate: a hit at position 0 counts as absent, and later occurrences are not
    // tried. "_min:1_" therefore yields nothing, while "a_min:1_" has its hit at 1 and its value
    // at 6.
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    const std::size_t begin = at + need;
    // The value stops at the next underscore, so it cannot contain one itself. That underscore may
    // also open the next key, as in "a_min:1_max:2_", because each key is looked up by its own
    // scan of the whole name.
    const std::size_t end = s.find('_', begin);
    if (end == std::string_view::npos) {
        return false;
    }
    out = {begin, end};
    return true;
}

/// "." is the decimal point whatever the locale; the whole text must be a finite number, else 0.
float parseNumber(std::string_view text) {
    // std::from_chars rejects a leading plus, so one is removed here. With a second sign after it,
    // as in "+-5", the text is left alone and the parse below fails, giving 0.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // The general format takes both plain and exponent notation, so "0.5" and "1e3" are both read.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // Four kinds of text end up as 0: an empty or non-numeric one, one too large for a float such
    // as "1e99", one with trailing characters such as "12deg", and "inf" or "nan", which parse but
    // are not finite.
    if (result.ec != std::errc{} || result.ptr != last || !std::isfinite(value)) {
        return 0.0f;
    }
    return value;
}

// Compares exactly, so the caller must lower the text first if case is not to matter. Anything but
// these three words, an empty value included, is false.
bool parseBool(std::string_view text) {
    return text == "true" || text == "1" || text == "enabled";
}

// Writes the shortest text that reads back as the same float, with a point whatever the locale. 32
// characters are enough for that form of any float, so the error code is not looked at; to_chars
// adds no terminator, hence the length from result.ptr.
std::string formatFloat(float v) {
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

/// Integer fields written as numbers: clamped into range so that huge values stay defined.
std::int32_t toInt32(double v) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    // Both limits are exact in a double. In a float the upper one would round up to 2147483648,
    // which is outside the integer's range. An input of 3e9 becomes 2147483647.
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
// nearbyint follows the current rounding mode; in the default one ties go to the even neighbour,
// so 2.5 gives 2 and 3.5 gives 4.
std::int32_t roundHalfEven(float v) {
    return toInt32(std::nearbyint(static_cast<double>(v)));
}
// Rounds toward minus infinity, not toward zero: 2.9 gives 2 and -0.5 gives -1.
std::int32_t roundDown(float v) {
    return toInt32(std::floor(static_cast<double>(v)));
}

// Used for the bare keywords. Unlike the key:value lookups it respects case and accepts a hit at
// position 0, so "_surface_" on its own matches but "x_Surface_" does not.
bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

/// Parameter lines: four spaces, node name, key, " is [", value, "]".
void logParameter(const GAircraft* through, std::string_view name, std::string_view key,
                  std::string_view value) {
    // Without an aircraft to log through, or with node debugging off, it returns before the line
    // is built.
    if (through == nullptr || !through->globalDebugNodes) {
        return;
    }
    std::string line;
    // The fixed text around the three parts takes 11 characters, so the line is put together
    // without growing again.
    line.reserve(name.size() + key.size() + value.size() + 12);
    line.append("    ").append(name).append(" ").append(key).append(" is [").append(value).append("]");
    through->log(line);
}

// Joins the two pieces with nothing in between, so callers put the separating space into the text
// they pass.
void logLine(const GAircraft* through, std::string_view a, std::string_view b) {
    if (through == nullptr || !through->globalDebugNodes) {
        return;
    }
    std::string line(a);
    line.append(b);
    through->log(line);
}

} // namespace

// Tests presence only, with case respected. The suffix is required too: "x_id:7" without a closing
// underscore is not set for the suffix "_".
bool GAircraft::FindIsSet(std::string_view s, std::string_view prefix, std::string_view suffix) {
    Span span;
    return locate(s, prefix, suffix, false, span);
}

// Hands out the text in the case it was written in, unlike FindStringIgnoreCase. When the
// parameter is absent value is not touched, so a caller can load it with a default beforehand.
bool GAircraft::FindString(std::string_view s, std::string_view prefix, std::string_view suffix,
                           std::string& value) {
    Span span;
    if (!locate(s, prefix, suffix, false, span)) {
        return false;
    }
    value.assign(s.substr(span.begin, span.end - span.begin));
    return true;
}

// True means that the parameter is present, not that it is a number: for "x_k:abc_" the call
// returns true and sets value to 0.
bool GAircraft::FindFloat(std::string_view s, std::string_view prefix, std::string_view suffix,
                          float& value) {
    Span span;
    if (!locate(s, prefix, suffix, false, span)) {
        return false;
    }
    value = parseNumber(s.substr(span.begin, span.end - span.begin));
    return true;
}

// Neither the key nor the value is lowered, so "true" is read as true but "True" as false.
bool GAircraft::FindBool(std::string_view s, std::string_view prefix, std::string_view suffix, bool& value) {
    Span span;
    if (!locate(s, prefix, suffix, false, span)) {
        return false;
    }
    value = parseBool(s.substr(span.begin, span.end - span.begin));
    return true;
}

// Here the case of both prefix and suffix is ignored; the position rules of locate stay the same.
bool GAircraft::FindIsSetIgnoreCase(std::string_view s, std::string_view prefix, std::string_view suffix) {
    Span span;
    return locate(s, prefix, suffix, true, span);
}

// The value comes back in lower case as well, so it cannot serve where the written case matters.
bool GAircraft::FindStringIgnoreCase(std::string_view s, std::string_view prefix, std::string_view suffix,
                                     std::string& value) {
    Span span;
    if (!locate(s, prefix, suffix, true, span)) {
        return false;
    }
    value = lowered(s.substr(span.begin, span.end - span.begin));
    return true;
}

// Follows FindFloat in reporting an unreadable number as present with the value 0.
bool GAircraft::FindFloatIgnoreCase(std::string_view s, std::string_view prefix, std::string_view suffix,
                                    float& value) {
    Span span;
    if (!locate(s, prefix, suffix, true, span)) {
        return false;
    }
    value = parseNumber(lowered(s.substr(span.begin, span.end - span.begin)));
    return true;
}

// Lowering the value first is what lets "TRUE" and "Enabled" count as true here.
bool GAircraft::FindBoolIgnoreCase(std::string_view s, std::string_view prefix, std::string_view suffix,
                                   bool& value) {
    Span span;
    if (!locate(s, prefix, suffix, true, span)) {
        return false;
    }
    value = parseBool(lowered(s.substr(span.begin, span.end - span.begin)));
    return true;
}

// Takes the bare id, without underscore or colon, and replaces nothing. Callers use it where an
// absent key must be told apart from one whose value happens to equal the default.
bool GAircraft::ReplaceIsSetIgnoreCase(std::string_view s, std::string_view id) {
    Span span;
    return locateKey(s, id, span);
}

// The default is returned only when the key is absent, and then nothing is logged. A key that is
// present with unreadable text gives 0, not the default. The line goes through the singleton, so
// without one the read is silent.
float GAircraft::ReplaceFloatIgnoreCase(std::string_view s, std::string_view id, float defaultvalue) {
    Span span;
    if (!locateKey(s, id, span)) {
        return defaultvalue;
    }
    const float value = parseNumber(lowered(s.substr(span.begin, span.end - span.begin)));
    logParameter(singleton.get(), s, id, formatFloat(value));
    return value;
}

// A value that is found comes back in lower case, while the default is returned exactly as given.
// Passing a field's own content as the default thus leaves an unmentioned field as it was.
std::string GAircraft::ReplaceStringIgnoreCase(std::string_view s, std::string_view id,
                                               std::string_view defaultvalue) {
    Span span;
    if (!locateKey(s, id, span)) {
        return std::string(defaultvalue);
    }
    std::string value = lowered(s.substr(span.begin, span.end - span.begin));
    logParameter(singleton.get(), s, id, value);
    return value;
}

// Logs through the aircraft passed in, where the float and text versions use the singleton. A null
// pointer is allowed and only silences the line.
bool GAircraft::ReplaceBoolIgnoreCase(std::string_view s, std::string_view id, bool defaultvalue,
                                      const GAircraft* assembling) {
    Span span;
    if (!locateKey(s, id, span)) {
        return defaultvalue;
    }
    const bool value = parseBool(lowered(s.substr(span.begin, span.end - span.begin)));
    logParameter(assembling, s, id, value ? "true" : "false");
    return value;
}

bool GAircraft::isLabeledSurfaceName(std::string_view name) {
    return contains(name, "_surface_");
}

// Only the words that contain "pivot" make a node a pivot. readPivotLabel also accepts plain
// "_up_" and the like as the axis, so "x_pivot_up_" is recognised here by "_pivot_" and gets its
// axis there from "_up_", the two sharing one underscore.
bool GAircraft::isLabeledPivotName(std::string_view name) {
    for (std::string_view k : {"_pivot_", "_pivotforward_", "_pivotfwd_", "_pivotup_", "_pivotright_",
                               "_pivot:forward_", "_pivot:fwd_", "_pivot:up_", "_pivot:right_"}) {
        if (contains(name, k)) {
            return true;
        }
    }
    return false;
}

// These are the same four keywords that readMiscLabel tests. Change both together, or a node
// accepted here would make that method return false.
bool GAircraft::isLabeledMiscName(std::string_view name) {
    return contains(name, "_enginelospeed_") || contains(name, "_enginehispeed_") ||
           contains(name, "_camera_") || contains(name, "_fixedcamera_");
}

// Either keyword marks a drive; which one was used makes no difference to readDriveLabel.
bool GAircraft::isLabeledDriveName(std::string_view name) {
    return contains(name, "_drive_") || contains(name, "_engine_");
}

bool GAircraft::isLabeledCenterName(std::string_view name) {
    return contains(name, "_center_");
}

bool GAircraft::isLabeledTrailName(std::string_view name) {
    return contains(name, "_trail_");
}

namespace {
using TSurfaceShapeType = gsurface::TSurfaceShapeType;
using TSurfaceBehaviourType = gsurface::TSurfaceBehaviourType;

// The field is its own default, so an absent key leaves it alone. Several calls on one field
// therefore form a priority list in which the last key present wins; the readers below depend on
// that order.
void setFloat(std::string_view s, std::string_view key, float& field) {
    field = GAircraft::ReplaceFloatIgnoreCase(s, key, field);
}
// A text set this way is in lower case, whatever the node name used.
void setText(std::string_view s, std::string_view key, std::string& field) {
    field = GAircraft::ReplaceStringIgnoreCase(s, key, field);
}
void setBool(std::string_view s, std::string_view key, bool& field, const GAircraft* a) {
    field = GAircraft::ReplaceBoolIgnoreCase(s, key, field, a);
}
/// Keys that set two fields act only when present.
void setFloatPair(std::string_view s, std::string_view key, float& a, float& b) {
    // Without this test an absent key would still copy a into b and wipe out a difference between
    // the two fields.
    if (GAircraft::ReplaceIsSetIgnoreCase(s, key)) {
        a = b = GAircraft::ReplaceFloatIgnoreCase(s, key, a);
    }
}
void setTextPair(std::string_view s, std::string_view key, std::string& a, std::string& b) {
    if (GAircraft::ReplaceIsSetIgnoreCase(s, key)) {
        // The key is read once and then copied, so it is logged once although it sets two fields.
        a = GAircraft::ReplaceStringIgnoreCase(s, key, a);
        b = a;
    }
}
} // namespace

// Fills d from one node name, going from general to specific: bare keywords, then the id, shapes,
// switches and coefficients. What the name does not mention keeps the value d came with, so the
// order of the reads is part of the grammar.
void GAircraft::readSurfaceLabel(std::string_view s, LabeledSurfaceDesc& d, const GAircraft* a) {
    // Clears the twelve lift coefficients and leaves drag alone. It runs before the coefficient
    // keys, so one of them can bring a single lift back:
    // "w_nolift_coefficientYLiftWhenZPositiveFlow:0.5_" leaves eleven at 0 and that one at 0.5.
    if (contains(s, "_nolift_")) {
        d.coefficientXLiftWhenYPositiveFlow = d.coefficientXLiftWhenYNegativeFlow = 0;
        d.coefficientXLiftWhenZPositiveFlow = d.coefficientXLiftWhenZNegativeFlow = 0;
        d.coefficientYLiftWhenXPositiveFlow = d.coefficientYLiftWhenXNegativeFlow = 0;
        d.coefficientYLiftWhenZPositiveFlow = d.coefficientYLiftWhenZNegativeFlow = 0;
        d.coefficientZLiftWhenXPositiveFlow = d.coefficientZLiftWhenXNegativeFlow = 0;
        d.coefficientZLiftWhenYPositiveFlow = d.coefficientZLiftWhenYNegativeFlow = 0;
    }
    // The word without an axis letter covers all three axes. The closing underscore keeps
    // "_laminarflowx_" from matching it, so that word switches the x axis alone.
    const bool laminar = contains(s, "_laminarflow_");
    if (laminar || contains(s, "_laminarflowx_")) {
        d.behaviourXPositive = d.behaviourXNegative = TSurfaceBehaviourType::laminar_analysis;
    }
    if (laminar || contains(s, "_laminarflowy_")) {
        d.behaviourYPositive = d.behaviourYNegative = TSurfaceBehaviourType::laminar_analysis;
    }
    if (laminar || contains(s, "_laminarflowz_")) {
        d.behaviourZPositive = d.behaviourZNegative = TSurfaceBehaviourType::laminar_analysis;
    }
    // The keyword can only switch debugging on; its absence does not clear a flag that is already
    // set.
    if (contains(s, "_debug_")) {
        d.surfaceDebug = true;
    }

    // The case-sensitive read keeps the id's case for its own line; the general key then lowers it.
    std::string idAsWritten;
    if (FindString(s, "_id:", "_", idAsWritten)) {
        if (a != nullptr && a->globalDebugNodes) {
            a->log(std::string("  ").append(s).append(" id is [").append(idAsWritten).append("]"));
        }
        d.id = idAsWritten;
    }
    // For "wing_id:Left1_" the read above logs and stores "Left1", then this one replaces it with
    // "left1", so code looking the surface up by id has to use lower case.
    setText(s, "id", d.id);

    // Guarded because the default is an empty text: without the test a name with no shape key
    // would blank all six parameters.
    if (ReplaceIsSetIgnoreCase(s, "shape")) {
        const std::string all = ReplaceStringIgnoreCase(s, "shape", "");
        d.shapeXPositiveParameter = d.shapeXNegativeParameter = all;
        d.shapeYPositiveParameter = d.shapeYNegativeParameter = all;
        d.shapeZPositiveParameter = d.shapeZNegativeParameter = all;
    }
    // Shapes narrow step by step: all directions, one axis, then one side of an axis.
    // "w_shape:a_shapex:b_shapexnegative:c_" ends with b for x positive, c for x negative and a
    // for the four y and z directions.
    setTextPair(s, "shapex", d.shapeXPositiveParameter, d.shapeXNegativeParameter);
    setTextPair(s, "shapey", d.shapeYPositiveParameter, d.shapeYNegativeParameter);
    setTextPair(s, "shapez", d.shapeZPositiveParameter, d.shapeZNegativeParameter);
    setText(s, "shapexpositive", d.shapeXPositiveParameter);
    setText(s, "shapexnegative", d.shapeXNegativeParameter);
    setText(s, "shapeypositive", d.shapeYPositiveParameter);
    setText(s, "shapeynegative", d.shapeYNegativeParameter);
    setText(s, "shapezpositive", d.shapeZPositiveParameter);
    setText(s, "shapeznegative", d.shapeZNegativeParameter);
    // The full field names come last and so beat the short forms when a node name carries both.
    setText(s, "shapeXPositiveParameter", d.shapeXPositiveParameter);
    setText(s, "shapeXNegativeParameter", d.shapeXNegativeParameter);
    setText(s, "shapeYPositiveParameter", d.shapeYPositiveParameter);
    setText(s, "shapeYNegativeParameter", d.shapeYNegativeParameter);
    setText(s, "shapeZPositiveParameter", d.shapeZPositiveParameter);
    setText(s, "shapeZNegativeParameter", d.shapeZNegativeParameter);
    // The texts become shape types only here, once all the keys above have had their say;
    // converting earlier would miss a later override. The type held so far is passed along with
    // each text.
    d.shapeXPositive = GSurface::shapeTypeFromParameter(d.shapeXPositiveParameter, d.shapeXPositive);
    d.shapeXNegative = GSurface::shapeTypeFromParameter(d.shapeXNegativeParameter, d.shapeXNegative);
    d.shapeYPositive = GSurface::shapeTypeFromParameter(d.shapeYPositiveParameter, d.shapeYPositive);
    d.shapeYNegative = GSurface::shapeTypeFromParameter(d.shapeYNegativeParameter, d.shapeYNegative);
    d.shapeZPositive = GSurface::shapeTypeFromParameter(d.shapeZPositiveParameter, d.shapeZPositive);
    d.shapeZNegative = GSurface::shapeTypeFromParameter(d.shapeZNegativeParameter, d.shapeZNegative);
    // Logs the types that result from the conversion rather than the texts, which shows what the
    // surface will actually use.
    if (a != nullptr && a->globalDebugNodes) {
        std::string line = std::string("  ").append(s).append(" shape is [x+");
        line.append(GSurface::fromTSurfaceShapeType(d.shapeXPositive)).append(", x-");
        line.append(GSurface::fromTSurfaceShapeType(d.shapeXNegative)).append(", y+");
        line.append(GSurface::fromTSurfaceShapeType(d.shapeYPositive)).append(", y-");
        line.append(GSurface::fromTSurfaceShapeType(d.shapeYNegative)).append(", z+");
        line.append(GSurface::fromTSurfaceShapeType(d.shapeZPositive)).append(", z-");
        line.append(GSurface::fromTSurfaceShapeType(d.shapeZNegative)).append("]");
        a->log(line);
    }

    // The switches are independent of one another here: turning surfaceEnable off does not change
    // the directional ones, and how they combine is not decided by this reader.
    setBool(s, "surfaceEnable", d.surfaceEnable, a);
    setBool(s, "surfaceEnableThin", d.surfaceEnableThin, a);
    setBool(s, "surfaceEnablePositive", d.surfaceEnablePositive, a);
    setBool(s, "surfaceEnableNegative", d.surfaceEnableNegative, a);
    setBool(s, "surfaceEnableXPositive", d.surfaceEnableXPositive, a);
    setBool(s, "surfaceEnableYPositive", d.surfaceEnableYPositive, a);
    setBool(s, "surfaceEnableZPositive", d.surfaceEnableZPositive, a);
    setBool(s, "surfaceEnableXNegative", d.surfaceEnableXNegative, a);
    setBool(s, "surfaceEnableYNegative", d.surfaceEnableYNegative, a);
    setBool(s, "surfaceEnableZNegative", d.surfaceEnableZNegative, a);

    // Each drag key sets both flow directions of its axis to one value; this reader has no key for
    // a single direction.
    setFloatPair(s, "coefficientXDrag", d.coefficientXDragWhenXPositiveFlow,
                 d.coefficientXDragWhenXNegativeFlow);
    setFloatPair(s, "coefficientYDrag", d.coefficientYDragWhenYPositiveFlow,
                 d.coefficientYDragWhenYNegativeFlow);
    setFloatPair(s, "coefficientZDrag", d.coefficientZDragWhenZPositiveFlow,
                 d.coefficientZDragWhenZNegativeFlow);

    // Lift has a key for each axis and flow direction, twelve in all, read after "_nolift_" so
    // that they override it.
    setFloat(s, "coefficientXLiftWhenYPositiveFlow", d.coefficientXLiftWhenYPositiveFlow);
    setFloat(s, "coefficientXLiftWhenYNegativeFlow", d.coefficientXLiftWhenYNegativeFlow);
    setFloat(s, "coefficientXLiftWhenZPositiveFlow", d.coefficientXLiftWhenZPositiveFlow);
    setFloat(s, "coefficientXLiftWhenZNegativeFlow", d.coefficientXLiftWhenZNegativeFlow);
    setFloat(s, "coefficientYLiftWhenXPositiveFlow", d.coefficientYLiftWhenXPositiveFlow);
    setFloat(s, "coefficientYLiftWhenXNegativeFlow", d.coefficientYLiftWhenXNegativeFlow);
    setFloat(s, "coefficientYLiftWhenZPositiveFlow", d.coefficientYLiftWhenZPositiveFlow);
    setFloat(s, "coefficientYLiftWhenZNegativeFlow", d.coefficientYLiftWhenZNegativeFlow);
    setFloat(s, "coefficientZLiftWhenXPositiveFlow", d.coefficientZLiftWhenXPositiveFlow);
    setFloat(s, "coefficientZLiftWhenXNegativeFlow", d.coefficientZLiftWhenXNegativeFlow);
    setFloat(s, "coefficientZLiftWhenYPositiveFlow", d.coefficientZLiftWhenYPositiveFlow);
    setFloat(s, "coefficientZLiftWhenYNegativeFlow", d.coefficientZLiftWhenYNegativeFlow);

    // A short and a long spelling of the same field; if both are present the long one, read
    // second, wins. The exponent below works the same way.
    setFloat(s, "wash", d.propWashFactor);
    setFloat(s, "propWashFactor", d.propWashFactor);
    setFloat(s, "exponent", d.coefficientExponent);
    setFloat(s, "coefficientExponent", d.coefficientExponent);
}

// Reads the rotation axis, the offsets, three control channels and the limits. The axis comes from
// bare, case-sensitive keywords, the rest from key:value pairs in which the key's case is ignored.
void GAircraft::readPivotLabel(std::string_view s, LabeledSurfacePivotDesc& d, const GAircraft* a) {
    using TAxisOrientation = gpivot::TAxisOrientation;
    using PivotSource = gpivot::TAxisSource;
    const auto any = [s](std::initializer_list<std::string_view> keys) {
        for (std::string_view k : keys) {
            if (contains(s, k)) {
                return true;
            }
        }
        return false;
    };
    // The last matching test wins.
    if (any({"_forward_", "_fwd_", "_pivotforward_", "_pivotfwd_", "_pivot:forward_", "_pivot:fwd_"})) {
        d.rotationPivotAxis = TAxisOrientation::forward;
        logLine(a, std::string("  ").append(s), " axis_rotation is <forward>");
    }
    // "x_pivot_forward_up_" passes both the forward test and this one: two lines are logged and
    // the axis ends as up.
    if (any({"_up_", "_pivotup_", "_pivot:up_"})) {
        d.rotationPivotAxis = TAxisOrientation::up;
        logLine(a, std::string("  ").append(s), " axis_rotation is <up>");
    }
    if (any({"_right_", "_pivotright_", "_pivot:right_"})) {
        d.rotationPivotAxis = TAxisOrientation::right;
        logLine(a, std::string("  ").append(s), " axis_rotation is <right>");
    }

    // Each offset has several spellings that write one field. The full field name is the last read
    // for its axis, so it has priority over the shorter ones.
    setFloat(s, "offsetfwd", d.rotationAroundForwardOffset);
    setFloat(s, "offsetforward", d.rotationAroundForwardOffset);
    setFloat(s, "offsetup", d.rotationAroundUpOffset);
    setFloat(s, "offsetright", d.rotationAroundRightOffset);
    setFloat(s, "fwdoffset", d.rotationAroundForwardOffset);
    setFloat(s, "forwardoffset", d.rotationAroundForwardOffset);
    setFloat(s, "rotationAroundForwardOffset", d.rotationAroundForwardOffset);
    setFloat(s, "upoffset", d.rotationAroundUpOffset);
    setFloat(s, "rotationAroundUpOffset", d.rotationAroundUpOffset);
    setFloat(s, "rightoffset", d.rotationAroundRightOffset);
    setFloat(s, "rotationAroundRightOffset", d.rotationAroundRightOffset);

    struct Channel {
        // The key spellings for one channel, followed by references into d. An entry is filled by
        // position, so the order of the members must match the table below.
        std::string_view axis, sourceName, min, angleMin, max, angleMax, mul, turns;
        PivotSource& source;
        std::string& name;
        float& whenMin;
        float& whenMax;
        float& turnsPerUnit;
    };
    // The references let one loop serve all three channels while writing straight into d; the
    // table lives only as long as this call.
    Channel channels[] = {
        {"axis1", "ch1SourceName", "axis1min", "ch1PivotAngleWhenMin", "axis1max", "ch1PivotAngleWhenMax",
         "axis1mul", "ch1PivotTurnsPerUnit", d.ch1Source, d.ch1SourceName, d.ch1PivotAngleWhenMin,
         d.ch1PivotAngleWhenMax, d.ch1PivotTurnsPerUnit},
        {"axis2", "ch2SourceName", "axis2min", "ch2PivotAngleWhenMin", "axis2max", "ch2PivotAngleWhenMax",
         "axis2mul", "ch2PivotTurnsPerUnit", d.ch2Source, d.ch2SourceName, d.ch2PivotAngleWhenMin,
         d.ch2PivotAngleWhenMax, d.ch2PivotTurnsPerUnit},
        {"axis3", "ch3SourceName", "axis3min", "ch3PivotAngleWhenMin", "axis3max", "ch3PivotAngleWhenMax",
         "axis3mul", "ch3PivotTurnsPerUnit", d.ch3Source, d.ch3SourceName, d.ch3PivotAngleWhenMin,
         d.ch3PivotAngleWhenMax, d.ch3PivotTurnsPerUnit},
    };
    for (Channel& ch : channels) {
        const std::string current =
            ch.source == PivotSource::any ? ch.name : std::string(GPivot::fromTAxisSource(ch.source));
        // Name and source change together, and only when the key is present. The name arrives in
        // lower case, so that is the form GPivot::toTAxisSource gets.
        if (ReplaceIsSetIgnoreCase(s, ch.axis)) {
            ch.name = ReplaceStringIgnoreCase(s, ch.axis, current);
            ch.source = GPivot::toTAxisSource(ch.name);
        }
        // Replaces the name alone; the source picked from the axis key above stays as it is.
        setText(s, ch.sourceName, ch.name);
        // For both angles and the turns, the short key is read first and the field's own name
        // second, so the latter wins.
        setFloat(s, ch.min, ch.whenMin);
        setFloat(s, ch.angleMin, ch.whenMin);
        setFloat(s, ch.max, ch.whenMax);
        setFloat(s, ch.angleMax, ch.whenMax);
        setFloat(s, ch.mul, ch.turnsPerUnit);
        setFloat(s, ch.turns, ch.turnsPerUnit);
    }

    // "min" and "max" do not pick up "_axis1min:" or "_limitMin:", because the underscore must
    // stand directly before the key.
    setFloat(s, "min", d.limitMin);
    setFloat(s, "limitMin", d.limitMin);
    setFloat(s, "max", d.limitMax);
    setFloat(s, "limitMax", d.limitMax);
}

// Returns false, with d untouched, when none of the four keywords is in the name. The first match
// decides here, while in readPivotLabel the last one does, so a name with both engine keywords
// becomes low speed only.
bool GAircraft::readMiscLabel(std::string_view s, LabeledSurfaceMiscDesc& d, const GAircraft* a) {
    if (contains(s, "_enginelospeed_")) {
        d.lospeed = true;
        logLine(a, s, " has <Labeled>LoSpeed");
    } else if (contains(s, "_enginehispeed_")) {
        d.hispeed = true;
        logLine(a, s, " has <Labeled>HiSpeed");
    } else if (contains(s, "_camera_")) {
        // A camera differs from a fixed camera only in the rotate flag. The two tests cannot be
        // confused, since "_fixedcamera_" has no underscore before "camera".
        d.cameraPosition = true;
        d.cameraCanRotate = true;
        logLine(a, s, " has <Labeled>CameraPosition");
    } else if (contains(s, "_fixedcamera_")) {
        d.cameraPosition = true;
        d.cameraCanRotate = false;
        logLine(a, s, " has <Labeled>CameraPosition");
    } else {
        return false;
    }
    // Read for all four kinds, the cameras included, whether or not the kind has a use for them.
    setText(s, "pivotId", d.pivotId);
    setFloat(s, "rpmThreshold", d.rpmThreshold);
    return true;
}

// The order matters throughout: a preset fills fields, the type decides where "rpms" goes, short
// keys follow, and the keys named like their fields come late so that they override the rest.
// Moving a read changes which of two keys wins.
void GAircraft::readDriveLabel(std::string_view s, LabeledSurfaceDriveDesc& d, const GAircraft* a) {
    using TDriveType = gdrive::TDriveType;
    using TDrivePowerControlBy = gdrive::TDrivePowerControlBy;

    // Presets; keys that follow override them.
    const std::string preset = ReplaceStringIgnoreCase(s, "preset", "");
    // The preset's value is already in lower case, so "_preset:AttackHelicopter_" matches. An
    // unknown preset sets nothing and is not reported as an error.
    if (preset == "attackhelicopter") {
        d.type = TDriveType::rotor_basic;
        d.bladeMass = 100;
        d.bladeLength = 5;
        d.bladeNumber = 4;
        d.throttleAfterburner = 12857;
        d.throttleMax = 12857;
        d.throttleRpmConversionFilter = 0.00005f;
        d.shaftOutputPivotId = "drive1";
    } else if (preset == "acrobatic") {
        // This preset leaves the type alone, so the drive keeps the one d came with unless the
        // name has a type key.
        d.throttleRpmConversionRatio = 23000;
        d.throttleAfterburner = 1;
        d.throttleMax = 1;
        d.shaftOutputPivotId = "drive1";
    }

    // Type.
    d.type = GDrive::toTDriveType(ReplaceStringIgnoreCase(s, "type", GDrive::fromTDriveType(d.type)));

    // Speeds by the type now set.
    if (d.type == TDriveType::rotor_basic) {
        // The same key "rpms" lands in different fields: the target speed for rotor_basic and the
        // three rotor2 types, the throttle conversion ratio for the others. The type must
        // therefore be settled first, be it by preset or by key.
        setFloat(s, "rpms", d.theoreticalTargetRpms);
    } else if (d.type == TDriveType::forward_rotor2 || d.type == TDriveType::up_rotor2 ||
               d.type == TDriveType::right_rotor2) {
        setFloat(s, "rpms", d.theoreticalTargetRpms);
        // The short key "power" is read for the rotor2 types only; other types can still set the
        // field through its full name further down.
        setFloat(s, "power", d.theoreticalEnginePower);
    } else {
        setFloat(s, "rpms", d.throttleRpmConversionRatio);
    }

    // Forces, in this exact order: force sets both levels; dryForce or aftForce alone sets both;
    // together they set the dry and afterburner levels.
    setFloat(s, "dryForce", d.throttleAfterburner);
    setFloat(s, "aftForce", d.throttleMax);
    setFloat(s, "force", d.throttleMax);
    setFloat(s, "force", d.throttleAfterburner);
    setFloat(s, "idleForce", d.throttleIdle);
    // With dryForce 10 and aftForce 20, the first reads put 10 in the afterburner and 20 in the
    // maximum, and these last two swap them to maximum 10 and afterburner 20. With dryForce 10
    // alone, the afterburner keeps 10 from the first read and the maximum gets 10 here.
    setFloat(s, "dryForce", d.throttleMax);
    setFloat(s, "aftForce", d.throttleAfterburner);

    // Writes the same field that "rpms" fills for the types without a target speed, and wins over
    // it because it comes later.
    setFloat(s, "conversion", d.throttleRpmConversionRatio);
    setFloat(s, "conversionFilter", d.throttleRpmConversionFilter);
    setFloat(s, "mass", d.bladeMass);
    // Gives both ends of the blade the same width; bladeWidthMin and bladeWidthMax further down
    // can then change one of them.
    setFloatPair(s, "bladeWidth", d.bladeWidthMin, d.bladeWidthMax);

    setBool(s, "powered", d.powered, a);
    setFloat(s, "poweredFactor", d.poweredFactor);
    setFloat(s, "poweredFactorFilter", d.poweredFactorFilter);

    // Control selectors: a pivot name makes the control `pivot` before its own key is read.
    struct Control {
        // Two key names and references to the two fields they set. The entries are const, but the
        // references still allow the fields in d to be written through them.
        std::string_view key, pivotKey;
        TDrivePowerControlBy& by;
        std::string& pivot;
    };
    const Control controls[] = {
        {"powerControlBy", "powerControlByPivot", d.powerControlBy, d.powerControlByPivot},
        {"powerCollectiveControlBy", "powerCollectiveControlByPivot", d.powerCollectiveControlBy,
         d.powerCollectiveControlByPivot},
        {"powerCyclicForwardControlBy", "powerCyclicForwardControlByPivot", d.powerCyclicForwardControlBy,
         d.powerCyclicForwardControlByPivot},
        {"powerCyclicSideControlBy", "powerCyclicSideControlByPivot", d.powerCyclicSideControlBy,
         d.powerCyclicSideControlByPivot},
    };
    for (const Control& c : controls) {
        // Naming a pivot is enough to select pivot control. If the control's own key is there too,
        // it is read afterwards and has the last word, while the pivot's name is still stored.
        if (ReplaceIsSetIgnoreCase(s, c.pivotKey)) {
            c.by = TDrivePowerControlBy::pivot;
        }
        // With the key absent, the current control is turned into its name and back, so the two
        // GDrive conversions must undo each other for every control, or the field would change
        // without being mentioned.
        c.by = GDrive::toTDrivePowerControlBy(
            ReplaceStringIgnoreCase(s, c.key, GDrive::fromTDrivePowerControlBy(c.by)));
        setText(s, c.pivotKey, c.pivot);
    }

    // Keys named like their fields.
    setFloat(s, "throttleIdle", d.throttleIdle);
    // Read after the force keys, so throttleMax and throttleAfterburner override whatever those
    // worked out, and a preset's values too.
    setFloat(s, "throttleMax", d.throttleMax);
    setFloat(s, "throttleAfterburner", d.throttleAfterburner);
    setFloat(s, "throttleRpmConversionRatio", d.throttleRpmConversionRatio);
    setFloat(s, "throttleRpmConversionFilter", d.throttleRpmConversionFilter);
    // The full names for target speed and engine power are read for every type, unlike "rpms" and
    // "power".
    setFloat(s, "theoreticalTargetRpms", d.theoreticalTargetRpms);
    setFloat(s, "theoreticalEnginePower", d.theoreticalEnginePower);
    setFloat(s, "throttleBiasOffset", d.throttleBiasOffset);
    setFloat(s, "throttleBiasMultiplier", d.throttleBiasMultiplier);
    setFloat(s, "throttleForwardRearOffset", d.throttleForwardRearOffset);
    setFloat(s, "throttleLeftRightOffset", d.throttleLeftRightOffset);
    setFloat(s, "yawForceMultiplier", d.yawForceMultiplier);
    setFloat(s, "dumperForceMultiplier", d.dumperForceMultiplier);
    setFloat(s, "commonFilter", d.commonFilter);
    setFloat(s, "pitchFilter", d.pitchFilter);
    setFloat(s, "rollFilter", d.rollFilter);
    setFloat(s, "yawFilter", d.yawFilter);
    setFloat(s, "dumperFilter", d.dumperFilter);
    setFloat(s, "bladeMass", d.bladeMass);
    // The field is an integer and cannot go through setFloat. The presence test keeps the current
    // or preset count, since the 0 passed as default would otherwise replace it.
    if (ReplaceIsSetIgnoreCase(s, "bladeNumber")) {
        // Rounded to the nearest whole number, so "3.7" gives 4 blades; unreadable text gives 0.
        d.bladeNumber = roundHalfEven(ReplaceFloatIgnoreCase(s, "bladeNumber", 0));
    }
    setFloat(s, "bladeLength", d.bladeLength);
    setFloat(s, "bladeWidthMin", d.bladeWidthMin);
    setFloat(s, "bladeWidthMax", d.bladeWidthMax);
    setFloat(s, "bladeDepth", d.bladeDepth);
    setFloat(s, "bladeAngleYaw", d.bladeAngleYaw);
    setFloat(s, "bladeAnglePitch", d.bladeAnglePitch);
    setFloat(s, "bladeShapeCoefficient", d.bladeShapeCoefficient);
    setBool(s, "bladeWashEnabled", d.bladeWashEnabled, a);
    setFloat(s, "bladeWashRadiusNormal", d.bladeWashRadiusNormal);
    setFloat(s, "bladeWashRadiusTangent", d.bladeWashRadiusTangent);
    setFloat(s, "bladeWashFactor", d.bladeWashFactor);
    setFloat(s, "bladeWashSpread", d.bladeWashSpread);
    setFloat(s, "rotorCollectiveBias", d.rotorCollectiveBias);
    setFloat(s, "rotorCollectiveCoefficient", d.rotorCollectiveCoefficient);
    setFloat(s, "rotorCyclicForwardCoefficient", d.rotorCyclicForwardCoefficient);
    setFloat(s, "rotorCyclicSideCoefficient", d.rotorCyclicSideCoefficient);
    setFloat(s, "rotorAutorotationCoefficient", d.rotorAutorotationCoefficient);

    // The tail offset, by component under two spellings.
    setFloat(s, "basicRotorTailOffset.x", d.basicRotorTailOffset.x);
    setFloat(s, "basicRotorTailOffset.y", d.basicRotorTailOffset.y);
    setFloat(s, "basicRotorTailOffset.z", d.basicRotorTailOffset.z);
    // The spelling with a plain letter is read after the dotted one and wins: ".x:1" together with
    // "X:2" gives 2. Case is ignored, so "basicrotortailoffsetx" works as well.
    setFloat(s, "basicRotorTailOffsetX", d.basicRotorTailOffset.x);
    setFloat(s, "basicRotorTailOffsetY", d.basicRotorTailOffset.y);
    setFloat(s, "basicRotorTailOffsetZ", d.basicRotorTailOffset.z);

    // More keys named like their fields: force point, density, over-speed, climb and projected velocity.
    setFloat(s, "basicRotorBladeForcePoint", d.basicRotorBladeForcePoint);
    setFloat(s, "basicRotorAirdensityBias", d.basicRotorAirdensityBias);
    setFloat(s, "basicRotorAirdensityExp", d.basicRotorAirdensityExp);
    // Sets an integer id, rounding down where bladeNumber rounds to nearest: "2.7" gives 2. An
    // absent key leaves the id as it was.
    const auto setVibrator = [s](std::string_view key, std::int32_t& field) {
        if (ReplaceIsSetIgnoreCase(s, key)) {
            field = roundDown(ReplaceFloatIgnoreCase(s, key, 0));
        }
    };
    // Pitch, roll and yaw each have the same ten keys. That some keys begin with others is
    // harmless, since the colon must follow the whole key: "overspeedPitchFactor" does not match
    // "_overspeedPitchFactorMin:".
    setFloat(s, "overspeedPitchFactor", d.overspeedPitchFactor);
    setFloat(s, "overspeedPitchFactorExponent", d.overspeedPitchFactorExponent);
    setFloat(s, "overspeedPitchFactorAtSpeed", d.overspeedPitchFactorAtSpeed);
    setFloat(s, "overspeedPitchFactorMin", d.overspeedPitchFactorMin);
    setFloat(s, "overspeedPitchFactorMax", d.overspeedPitchFactorMax);
    setFloat(s, "overspeedPitchFactorOffsetSpeed", d.overspeedPitchFactorOffsetSpeed);
    setFloat(s, "overspeedPitchFactorOffsetValue", d.overspeedPitchFactorOffsetValue);
    setFloat(s, "overspeedPitchFactorMultiplier", d.overspeedPitchFactorMultiplier);
    setFloat(s, "overspeedPitchFactorVibration", d.overspeedPitchFactorVibration);
    setVibrator("overspeedPitchFactorVibratorId", d.overspeedPitchFactorVibratorId);
    setFloat(s, "overspeedRollFactor", d.overspeedRollFactor);
    setFloat(s, "overspeedRollFactorExponent", d.overspeedRollFactorExponent);
    setFloat(s, "overspeedRollFactorAtSpeed", d.overspeedRollFactorAtSpeed);
    setFloat(s, "overspeedRollFactorMin", d.overspeedRollFactorMin);
    setFloat(s, "overspeedRollFactorMax", d.overspeedRollFactorMax);
    setFloat(s, "overspeedRollFactorOffsetSpeed", d.overspeedRollFactorOffsetSpeed);
    setFloat(s, "overspeedRollFactorOffsetValue", d.overspeedRollFactorOffsetValue);
    setFloat(s, "overspeedRollFactorMultiplier", d.overspeedRollFactorMultiplier);
    setFloat(s, "overspeedRollFactorVibration", d.overspeedRollFactorVibration);
    setVibrator("overspeedRollFactorVibratorId", d.overspeedRollFactorVibratorId);
    setFloat(s, "overspeedYawFactor", d.overspeedYawFactor);
    setFloat(s, "overspeedYawFactorExponent", d.overspeedYawFactorExponent);
    setFloat(s, "overspeedYawFactorAtSpeed", d.overspeedYawFactorAtSpeed);
    setFloat(s, "overspeedYawFactorMin", d.overspeedYawFactorMin);
    setFloat(s, "overspeedYawFactorMax", d.overspeedYawFactorMax);
    setFloat(s, "overspeedYawFactorOffsetSpeed", d.overspeedYawFactorOffsetSpeed);
    setFloat(s, "overspeedYawFactorOffsetValue", d.overspeedYawFactorOffsetValue);
    setFloat(s, "overspeedYawFactorMultiplier", d.overspeedYawFactorMultiplier);
    setFloat(s, "overspeedYawFactorVibration", d.overspeedYawFactorVibration);
    setVibrator("overspeedYawFactorVibratorId", d.overspeedYawFactorVibratorId);
    // Each climb reduction has its own reference speed key; the two pairs are read independently,
    // so setting one leaves the other as it was.
    setFloat(s, "climbReductionWithSpeed", d.climbReductionWithSpeed);
    setFloat(s, "climbReductionWithSpeedAtSpeed", d.climbReductionWithSpeedAtSpeed);
    setFloat(s, "climbReductionWithVerticalSpeed", d.climbReductionWithVerticalSpeed);
    setFloat(s, "climbReductionWithVerticalSpeedAtSpeed", d.climbReductionWithVerticalSpeedAtSpeed);
    setFloat(s, "basicRotorVariationMultiplier", d.basicRotorVariationMultiplier);
    setFloat(s, "basicRotorVelocityFactor", d.basicRotorVelocityFactor);
    setFloat(s, "basicRotorProjectedVelocityFactor", d.basicRotorProjectedVelocityFactor);
    setFloat(s, "basicRotorProjectedVelocityMultiplier", d.basicRotorProjectedVelocityMultiplier);
    setFloat(s, "basicRotorProjectedVelocityForwardOffset", d.basicRotorProjectedVelocityForwardOffset);
    setFloat(s, "basicRotorProjectedVelocityRearOffset", d.basicRotorProjectedVelocityRearOffset);
    setFloat(s, "basicRotorProjectedVelocityLeftOffset", d.basicRotorProjectedVelocityLeftOffset);
    setFloat(s, "basicRotorProjectedVelocityRightOffset", d.basicRotorProjectedVelocityRightOffset);

    // Overrides the "drive1" that both presets put here. The name is stored in lower case.
    setText(s, "pivotId", d.shaftOutputPivotId);
}

// The aircraft is not needed, because the float and text reads log through the singleton.
void GAircraft::readTrailLabel(std::string_view s, LabeledSurfaceTrailDesc& d, const GAircraft* /*a*/) {
    // Both ends first, then each alone: "t_width:0.5_endWidth:0_" gives a trail that starts at 0.5
    // and ends at 0.
    setFloatPair(s, "width", d.startWidth, d.endWidth);
    setFloat(s, "startWidth", d.startWidth);
    setFloat(s, "endWidth", d.endWidth);
    // As with the drive controls, an absent key sends the current mode through its name and back,
    // which relies on the two GTrail conversions matching.
    d.mode = GTrail::toTTrailMode(ReplaceStringIgnoreCase(s, "mode", GTrail::fromTTrailMode(d.mode)));
    // Both spellings store the name in lower case, so a material looked up by this text has to be
    // found under a lower-case name. If both are present, "materialName" wins.
    setText(s, "material", d.materialName);
    setText(s, "materialName", d.materialName);
    // Lowered just like the surface's own id in readSurfaceLabel, so the two texts agree even if
    // the node names differ in case.
    setText(s, "surfaceId", d.surfaceId);
}

} // namespace kex
