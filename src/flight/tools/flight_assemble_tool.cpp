/*
 * Command-line tool that turns one glTF model into an aircraft and reports what was found.
 * Arguments are checked first; then a runtime is created, component types are registered, the
 * model is imported, a rigid body and a GAircraft are put on its root where absent, and one fixed
 * step runs the assembly. The report is read from the lists that step leaves in GAircraft, so
 * printing has to follow it. By default it is a rounded table; with --log it is the captured log,
 * then each part's settings that differ from a fresh record, found by visiting both records into
 * text snapshots.
 */
#include "flight/tools/flight_assemble_tool.hpp"

#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_drive.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_surface.hpp"
#include "flight/g_trail.hpp"
#include "platform/game_object.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/log.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/platform_components.hpp"
#include "platform/quoted_text.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kex {

namespace {

// Printed to out for --help. The two exit codes it promises are the only values
// runFlightAssembleTool returns, so a new return value needs a line here as well.
constexpr std::string_view kHelp =
    "usage: kexcity flight assemble FILE [--mass KG] [--log] [--quiet]\n"
    "Builds the single root node of the glTF model FILE (such as content/aircraft/trainer.gltf) as an\n"
    "aircraft from its node names, runs its start-up and prints what it found: for each surface its node,\n"
    "size (m), plan area (m2), position from the root node (m) and shape; for each pivot its axis, the\n"
    "channels that turn it and its limits; for each drive its type and top revolution speed; then the\n"
    "span, wing area, mass, centre of mass and moments of inertia.\n"
    "  --mass KG   the aircraft's mass in kilograms, above 0 (default: the rigid body's mass in the\n"
    "              node extras, else 1000)\n"
    "  --log       print the assembly log (each label as it was read) and the settings each label\n"
    "              changed instead of the table\n"
    "  --quiet     with --log: leave out the assembly log lines, keep the settings\n"
    "Exit status: 0 assembled, 2 bad arguments or a file that cannot be read or assembled (one line).\n";
// Starts each message written to err.
constexpr std::string_view kName = "kexcity flight assemble: ";

std::string number(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string vector(const engine::Vector3& v) {
    return std::string("(")
        .append(number(v.x))
        .append(", ")
        .append(number(v.y))
        .append(", ")
        .append(number(v.z))
        .append(")");
}

/// Every setting of a record as text, in visiting order.
class Snapshot final : public engine::FieldVisitorBase {
  public:
    // Name and text of each setting. The position matters: changedFields compares entry i of one
    // snapshot with entry i of another, so entries must stay in visiting order.
    std::vector<std::pair<std::string, std::string>> values;

    using FieldVisitorBase::field;
    void field(std::string_view n, bool& v) override { put(n, v ? "true" : "false"); }
    void field(std::string_view n, int& v) override { put(n, std::to_string(v)); }
    void field(std::string_view n, float& v) override { put(n, number(v)); }
    // The quotes mark where the text begins and ends, so an empty setting still shows up after its
    // "=".
    void field(std::string_view n, std::string& v) override { put(n, "\"" + v + "\""); }
    void field(std::string_view n, engine::Vector3& v) override { put(n, vector(v)); }
    void field(std::string_view n, engine::Color& v) override {
        put(n, std::string("(")
                   .append(number(v.r))
                   .append(", ")
                   .append(number(v.g))
                   .append(", ")
                   .append(number(v.b))
                   .append(", ")
                   .append(number(v.a))
                   .append(")"));
    }
    // Writes the value's name when there is one and the bare number otherwise: with three names, 1
    // gives the second name and 5 gives "5". A negative value turns into a huge index in the cast,
    // so the sign is tested as well as the range.
    void field(std::string_view n, engine::EnumField& v) override {
        const auto i = static_cast<std::size_t>(v.value);
        put(n, v.value >= 0 && i < v.names.size() ? std::string(v.names[i]) : std::to_string(v.value));
    }

  private:
    void put(std::string_view n, std::string text) { values.emplace_back(std::string(n), std::move(text)); }
};

/// The settings that differ from a fresh record, leaving out what the scan measures.
template <class Record, class Visit> std::string changedFields(Record& actual, Record fresh, Visit visit) {
    // Both records go through the same visit, so their snapshots line up entry by entry. The fresh
    // record is taken by value because visiting needs a record that can be modified.
    Snapshot now;
    Snapshot before;
    visit(actual, now);
    visit(fresh, before);
    std::string out;
    // Stops at the shorter snapshot, so neither index can run past its end if a visit yields fewer
    // entries for one of the records.
    for (std::size_t i = 0; i < now.values.size() && i < before.values.size(); ++i) {
        const std::string& name = now.values[i].first;
        // rfind with position 0 is a "starts with" test, so cachedXScale and its siblings are left
        // out. They depend on the model's geometry and would otherwise show as changes on nearly
        // every surface.
        if (name == "lastPosition" || name.rfind("cached", 0) == 0) {
            continue;
        }
        if (now.values[i].second != before.values[i].second) {
            // Each entry brings its own leading space, because callers put the result straight
            // after "name:". A record with no changes gives an empty string and its line ends at
            // the colon.
            out += " " + name + "=" + now.values[i].second;
        }
    }
    return out;
}

// A record's node reference can be empty; the record is still listed, under "(gone)".
std::string nodeName(const engine::Ref<engine::GameObject>& node) {
    return node ? node->name() : std::string("(gone)");
}

// Prints one line per component, compared with the given fresh settings. The count is kept apart
// from the list and must not exceed its size, since the loop indexes by it. Empty slots are
// skipped but stay in the heading's count, so a heading can say 3 above two lines.
template <class Component, class Fields, class Visit>
void printComponents(std::ostream& out, std::string_view title,
                     const std::vector<engine::Ref<Component>>& list, std::int32_t count, Fields fresh,
                     Visit visit) {
    out << title << ": " << count << "\n";
    for (std::int32_t i = 0; i < count; ++i) {
        Component* c = list[static_cast<std::size_t>(i)].get();
        if (c == nullptr) {
            continue;
        }
        // Views the component as its settings base. changedFields deduces one type from both the
        // actual and the fresh record, so passing the component itself would not compile.
        Fields& fields = *c;
        out << "  " << c->gameObject().name() << ":" << changedFields(fields, fresh, visit) << "\n";
    }
}

// The counterpart of printComponents for the records made from node labels. These own their
// settings directly and name their node through a reference, so the baseline is simply a
// default-constructed Record. The same rule holds for count and empty slots.
template <class Record, class Visit>
void printRecords(std::ostream& out, std::string_view title, const std::vector<std::unique_ptr<Record>>& list,
                  std::int32_t count, Visit visit) {
    out << title << ": " << count << "\n";
    for (std::int32_t i = 0; i < count; ++i) {
        Record* r = list[static_cast<std::size_t>(i)].get();
        if (r == nullptr) {
            continue;
        }
        out << "  " << nodeName(r->node) << ":" << changedFields(*r, Record{}, visit) << "\n";
    }
}

void printPartLists(std::ostream& out, GAircraft& a) {
    const auto surface = [](SurfaceFields& s, engine::FieldVisitor& v) { s.visitSurfaceFields(v, true); };
    const auto pivot = [](PivotFields& p, engine::FieldVisitor& v) { p.visitPivotFields(v); };
    const auto drive = [](DriveFields& d, engine::FieldVisitor& v) { d.visitDriveFields(v); };
    const auto trail = [](TrailFields& t, engine::FieldVisitor& v) { t.visitTrailFields(v, true); };
    // Generic because the labelled lists hold different record types that share only a visit
    // method.
    const auto visitRecord = [](auto& r, engine::FieldVisitor& v) { r.visit(v); };
    // Drive components are compared with settings that have been through applyComponentDefaults,
    // not with a plain DriveFields. Otherwise whatever that call sets would be reported as a
    // change on each drive component.
    DriveFields componentDrive;
    GDrive::applyComponentDefaults(componentDrive);

    out << "part lists\n";
    printComponents(out, "surfaces", a.surfaces, a.surfaces_count, SurfaceFields{}, surface);
    printRecords(out, "labeled_surfaces", a.labeled_surfaces, a.labeled_surfaces_count, visitRecord);
    printComponents(out, "surfacepivots", a.surfacepivots, a.surfacepivots_count, PivotFields{}, pivot);
    printRecords(out, "labeled_surfacepivots", a.labeled_surfacepivots, a.labeled_surfacepivots_count,
                 visitRecord);
    printRecords(out, "labeled_surfacemisc", a.labeled_surfacemisc, a.labeled_surfacemisc_count, visitRecord);
    printComponents(out, "surfacedrives", a.surfacedrives, a.surfacedrives_count, componentDrive, drive);
    printRecords(out, "labeled_surfacedrives", a.labeled_surfacedrives, a.labeled_surfacedrives_count,
                 visitRecord);
    printComponents(out, "surfacetrails", a.surfacetrails, a.surfacetrails_count, TrailFields{}, trail);
    printRecords(out, "labeled_surfacetrails", a.labeled_surfacetrails, a.labeled_surfacetrails_count,
                 visitRecord);
}

/// A number in fixed notation, never "-0".
std::string fixed(double v, int decimals) {
    char buf[64];
    // NaN and infinity are written as 0, so the column keeps the shape of a number.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
    std::string t = buf;
    // Rounding can leave a sign on nothing: -0.004 with two decimals prints as "-0.00", holds only
    // '-', '0' and '.', and becomes "0.00". "-0.04" contains a 4 and keeps its minus.
    if (t[0] == '-' && t.find_first_not_of("-0.") == std::string::npos) {
        t.erase(0, 1);
    }
    return t;
}

std::string fixedVector(const engine::Vector3& v, int decimals) {
    return "(" + fixed(v.x, decimals) + ", " + fixed(v.y, decimals) + ", " + fixed(v.z, decimals) + ")";
}

/// The node's name up to its first part keyword ("wing_l" of "wing_l_surface_id:LeftWing_..."), cut to
/// a column's width.
std::string shortName(const engine::GameObject* node, std::size_t width) {
    if (node == nullptr) {
        return "(gone)";
    }
    std::string name = node->name();
    // Each keyword is searched in the name as already shortened, so the order of the list does not
    // matter: "flap_pivot_surface" is cut to "flap_pivot" and then to "flap". A keyword at
    // position 0 is ignored, as cutting there would leave an empty name.
    for (const std::string_view keyword : {"_surface", "_pivot", "_drive", "_engine", "_trail", "_center"}) {
        if (const std::size_t at = name.find(keyword); at != std::string::npos && at > 0) {
            name.resize(at);
        }
    }
    // A 25-character name at width 20 keeps 17 characters plus the dots. The width must be at
    // least 3, or the unsigned subtraction wraps.
    if (name.size() > width) {
        name = name.substr(0, width - 3) + "...";
    }
    return name;
}

// Text longer than the width is not cut; it pushes the rest of the row to the right. The space
// added at the end keeps neighbouring columns apart even then.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text + " ";
}

// One table row's source, so labelled surfaces and surface components can share a loop. Both
// pointers are borrowed from the scene, and node is null when a labelled record has lost its node.
struct SurfaceRow {
    const engine::GameObject* node;
    const SurfaceFields* fields;
};

/// Lifts when the flow runs along the nose: its upward lift from forward flow is not zero.
bool liftsAlongTheNose(const SurfaceFields& s) {
    // Flow from either direction along Z is enough, and a negative coefficient counts too.
    return s.coefficientYLiftWhenZPositiveFlow != 0.0f || s.coefficientYLiftWhenZNegativeFlow != 0.0f;
}

/// A wing: lifts along the nose and lies flat (thinnest from top to bottom).
bool isWing(const SurfaceFields& s) {
    // Both comparisons are strict, so a cube is no wing. A surface of 4 x 0.2 x 1 passes; an
    // upright fin of 0.1 x 1.5 x 1 fails because its height exceeds its width.
    return liftsAlongTheNose(s) && s.cachedYScale < s.cachedXScale && s.cachedYScale < s.cachedZScale;
}

// Describes the top speed from the settings alone; the drive is not run. Which settings count
// depends on the type, and a type without a case here is described as driven by its pivots.
std::string topSpeed(const DriveFields& d) {
    using gdrive::TDriveType;
    switch (d.type) {
    case TDriveType::basic:
    case TDriveType::propeller:
    case TDriveType::turbofan:
    case TDriveType::sin:
    case TDriveType::cos: {
        // The speed is the throttle times the conversion ratio: a ratio of 2500 with throttleMax 1
        // gives "2500 rpm at full throttle".
        const double full = static_cast<double>(d.throttleRpmConversionRatio) * d.throttleMax;
        const double boosted = static_cast<double>(d.throttleRpmConversionRatio) * d.throttleAfterburner;
        std::string text = fixed(full, 0) + " rpm at full throttle";
        // The second figure appears for a turbofan only, and only when the afterburner throttle
        // gives a different speed, so the same number is not printed twice.
        if (d.type == TDriveType::turbofan && boosted != full) {
            text += ", " + fixed(boosted, 0) + " rpm at throttle 2 (afterburner)";
        }
        return text;
    }
    case TDriveType::rotor:
    case TDriveType::tailrotor:
        return fixed(static_cast<double>(d.throttleRpmConversionRatio) * d.throttleMax, 0) + " rpm";
    // This type takes its speed from a target setting, so neither the throttle nor the conversion
    // ratio enters.
    case TDriveType::rotor_basic:
        return fixed(d.theoreticalTargetRpms, 0) + " rpm (the rotor's own speed, whatever the collective)";
    default:
        return "set by its pivots";
    }
}

// Joins up to three channels with commas, skipping those without a source. A channel named "flaps"
// with source any and angles 0 and 30 reads "flaps 0..30 deg".
std::string pivotChannels(const PivotFields& p) {
    std::string out;
    const auto add = [&out](gpivot::TAxisSource source, const std::string& name, float whenMin,
                            float whenMax) {
        if (source == gpivot::TAxisSource::none) {
            return;
        }
        out += out.empty() ? "" : ", ";
        // For the source any, the channel is known only by its own name; the other sources have a
        // fixed name.
        out += source == gpivot::TAxisSource::any ? name : std::string(gpivot::fromTAxisSource(source));
        // When both angles are 0 the channel is listed without a range.
        if (whenMin != 0.0f || whenMax != 0.0f) {
            out += " " + fixed(whenMin, 0) + ".." + fixed(whenMax, 0) + " deg";
        }
    };
    add(p.ch1Source, p.ch1SourceName, p.ch1PivotAngleWhenMin, p.ch1PivotAngleWhenMax);
    add(p.ch2Source, p.ch2SourceName, p.ch2PivotAngleWhenMin, p.ch2PivotAngleWhenMax);
    add(p.ch3Source, p.ch3SourceName, p.ch3PivotAngleWhenMin, p.ch3PivotAngleWhenMax);
    return out.empty() ? "none" : out;
}

// Limits equal to those of a fresh PivotFields count as not set, so writing the default values
// explicitly also reads as "none". Changing one of the two is enough to print both.
std::string pivotLimits(const PivotFields& p) {
    const PivotFields fresh;
    if (p.limitMin == fresh.limitMin && p.limitMax == fresh.limitMax) {
        return "none";
    }
    return fixed(p.limitMin, 0) + ".." + fixed(p.limitMax, 0) + " deg";
}

/// The readable table: surfaces, pivots, drives, then the whole aircraft.
void printTable(std::ostream& out, GAircraft& a, engine::Rigidbody& body) {
    const engine::Transform& root = a.transform();
    // Surfaces from labels come first, then those that are components. Empty slots are dropped
    // here, so the heading counts the rows actually printed, unlike the headings of the part
    // lists.
    std::vector<SurfaceRow> surfaces;
    for (std::int32_t i = 0; i < a.labeled_surfaces_count; ++i) {
        if (const auto* d = a.labeled_surfaces[static_cast<std::size_t>(i)].get()) {
            surfaces.push_back({d->node.get(), d});
        }
    }
    for (std::int32_t i = 0; i < a.surfaces_count; ++i) {
        if (const GSurface* c = a.surfaces[static_cast<std::size_t>(i)].get()) {
            surfaces.push_back({&c->gameObject(), c});
        }
    }
    // The column widths here are repeated in the row output below; change both together or the
    // table no longer lines up.
    out << "surfaces: " << surfaces.size() << "\n"
        << "  " << padded("node", 20) << padded("size x*y*z (m)", 20) << padded("area (m2)", 9)
        << padded("position (m)", 24) << "shape\n";
    double wingArea = 0;
    double left = 0;
    double right = 0;
    bool anyWing = false;
    for (const SurfaceRow& r : surfaces) {
        const SurfaceFields& f = *r.fields;
        const engine::Vector3 size{f.cachedXScale, f.cachedYScale, f.cachedZScale};
        // Area seen from above, whichever way the surface faces: a fin of 0.1 x 1.5 x 1 counts 0.1
        // m2.
        const double area = static_cast<double>(size.x) * size.z;
        // Taken into the root's frame, so the figure does not depend on where the model stands in
        // the world. A surface without a node is placed at the origin.
        const engine::Vector3 at = r.node != nullptr
                                       ? root.inverseTransformPoint(r.node->transform().position())
                                       : engine::Vector3{};
        if (isWing(f)) {
            wingArea += area;
            // Half the width to each side of the surface's position. Two wings 4 m wide at x -2.5
            // and 2.5 reach from -4.5 to 4.5: a span of 9 m that includes the gap between them,
            // while the wing area adds up the panels alone.
            const double l = at.x - size.x / 2.0;
            const double rt = at.x + size.x / 2.0;
            // The first wing sets both ends outright. Comparing it with the initial 0 would
            // stretch the span to the centre line when all the wings lie on one side.
            left = anyWing ? std::min(left, l) : l;
            right = anyWing ? std::max(right, rt) : rt;
            anyWing = true;
        }
        out << "  " << padded(shortName(r.node, 20), 20)
            << padded(fixed(size.x, 2) + " x " + fixed(size.y, 2) + " x " + fixed(size.z, 2), 20)
            << padded(fixed(area, 2), 9) << padded(fixedVector(at, 2), 24)
            << gsurface::fromTSurfaceShapeType(f.shapeYPositive) << (liftsAlongTheNose(f) ? "" : ", no lift")
            << "\n";
    }
    std::vector<std::pair<const engine::GameObject*, const PivotFields*>> pivots;
    for (std::int32_t i = 0; i < a.labeled_surfacepivots_count; ++i) {
        if (const auto* d = a.labeled_surfacepivots[static_cast<std::size_t>(i)].get()) {
            pivots.emplace_back(d->node.get(), d);
        }
    }
    for (std::int32_t i = 0; i < a.surfacepivots_count; ++i) {
        if (const GPivot* c = a.surfacepivots[static_cast<std::size_t>(i)].get()) {
            pivots.emplace_back(&c->gameObject(), c);
        }
    }
    out << "pivots: " << pivots.size() << "\n"
        << "  " << padded("node", 20) << padded("axis", 8) << padded("turned by", 52) << "limits\n";
    for (const auto& [node, p] : pivots) {
        // An axis value beyond the table is clamped to index 2, because at() would throw on it and
        // end the report halfway.
        out << "  " << padded(shortName(node, 20), 20)
            << padded(std::string(gpivot::kAxisOrientationNames.at(
                          std::min<std::size_t>(static_cast<std::size_t>(p->rotationPivotAxis), 2))),
                      8)
            << padded(pivotChannels(*p), 52) << pivotLimits(*p) << "\n";
    }
    std::vector<std::pair<const engine::GameObject*, const DriveFields*>> drives;
    for (std::int32_t i = 0; i < a.labeled_surfacedrives_count; ++i) {
        if (const auto* d = a.labeled_surfacedrives[static_cast<std::size_t>(i)].get()) {
            drives.emplace_back(d->node.get(), d);
        }
    }
    for (std::int32_t i = 0; i < a.surfacedrives_count; ++i) {
        if (const GDrive* c = a.surfacedrives[static_cast<std::size_t>(i)].get()) {
            drives.emplace_back(&c->gameObject(), c);
        }
    }
    out << "drives: " << drives.size() << "\n"
        << "  " << padded("node", 20) << padded("type", 12) << "top revolution speed\n";
    for (const auto& [node, d] : drives) {
        out << "  " << padded(shortName(node, 20), 20)
            << padded(std::string(gdrive::fromTDriveType(d->type)), 12) << topSpeed(*d) << "\n";
    }
    out << "aircraft " << a.gameObject().name() << ": mass " << number(body.mass()) << " kg\n";
    if (anyWing) {
        out << "  span " << fixed(right - left, 2) << " m, wing area " << fixed(wingArea, 2)
            << " m2 (the flat surfaces that lift along the nose)\n";
    } else {
        out << "  no flat surface lifts along the nose\n";
    }
    out << "  centre of mass " << fixedVector(a.center, 2) << " m from the root node\n"
        << "  inertia " << fixedVector(body.inertiaTensor(), 1) << " kg m2 about its principal axes\n";
}

// Accepts only a whole, finite, positive number. "1200kg" fails because parsing stops at the k,
// and the finite test is needed because from_chars also reads "inf" and "nan". kg may already have
// been overwritten when the result is false, so callers must not use it then.
bool parseMass(std::string_view text, float& kg) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, kg);
    return r.ec == std::errc{} && r.ptr == end && std::isfinite(kg) && kg > 0.0f;
}

} // namespace

int runFlightAssembleTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    std::string file;
    bool quiet = false;
    bool log = false;
    bool massGiven = false;
    float mass = 1000.0f;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Arguments are handled from left to right, so help wins over whatever follows it, but a
        // mistake before it is reported first.
        if (a == "--help" || a == "-h") {
            out << kHelp;
            return 0;
        }
        if (a == "--quiet") {
            quiet = true;
        } else if (a == "--log") {
            log = true;
        } else if (a == "--mass") {
            // The next argument is taken as the value whatever it looks like, so "--mass -5" gets
            // the message about masses and not the one about unknown options. When the option is
            // repeated, the last value counts.
            if (i + 1 >= args.size() || !parseMass(args[i + 1], mass)) {
                err << kName << "--mass takes a mass in kilograms above 0\n";
                return 2;
            }
            massGiven = true;
            // Steps over the value, which would otherwise be read as the model file.
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            err << kName << "unknown option '" << engine::escapedLine(a, 80) << "' (--help lists them)\n";
            return 2;
        } else if (file.empty()) {
            file = std::string(a);
        } else {
            err << kName << "only one model file can be assembled at a time\n";
            return 2;
        }
    }
    if (file.empty()) {
        err << kName << "no model file given (--help shows how to call it)\n";
        return 2;
    }

    // The log goes to out, in order, and nowhere else.
    engine::Log::setConsoleEnabled(false);
    // Must exist before the import and the step, since their log lines are read back from it at
    // the end.
    engine::LogCapture capture;
    // Flight statics outlive a single call, so they are cleared before the scene is built and
    // again after a report, keeping one aircraft's state out of the next.
    resetFlightStatics();
    engine::Runtime runtime;
    // Registration comes before the import because the model itself may bring components: the code
    // below looks for a rigid body and a GAircraft on the root before adding its own.
    engine::registerPlatformComponents();
    engine::registerPhysicsComponents();
    registerFlightComponents();

    const engine::Result<engine::GltfImport> imported = engine::importGltfFile(file);
    if (!imported.ok()) {
        err << kName << imported.error() << "\n";
        return 2;
    }
    const engine::GltfImport& model = imported.value();
    // The size is tested first, so roots[0] is read only when it exists. The single root becomes
    // the aircraft and the origin of the reported positions.
    if (model.roots.size() != 1 || !model.roots[0]) {
        err << kName << engine::quotedText(file, 200) << ": the default scene has " << model.roots.size()
            << " root nodes; an aircraft needs exactly one\n";
        return 2;
    }
    engine::GameObject& root = *model.roots[0];
    // The mass is settled in rising priority: 1000 for a body added here, the body's own mass if
    // the model brought one, then --mass over either. A model body of 850 kg stays at 850 without
    // the option and becomes 1200 with "--mass 1200".
    auto* body = root.getComponent<engine::Rigidbody>();
    if (body == nullptr) {
        body = &root.addComponent<engine::Rigidbody>();
        body->setMass(1000.0f);
    }
    if (massGiven) {
        body->setMass(mass);
    }
    auto* aircraft = root.getComponent<GAircraft>();
    if (aircraft == nullptr) {
        aircraft = &root.addComponent<GAircraft>();
    }
    // Set before the step, because the assembly that logs the labels runs inside it. --quiet
    // without --log changes nothing, as the flag is already off.
    aircraft->globalDebugNodes = log && !quiet;
    // One fixed step is enough to run the start-up that fills the part lists, the centre of mass
    // and the inertia read below.
    runtime.step(runtime.time().fixedDeltaTime);

    // The table is printed alone: captured log entries, warnings included, do not appear in this
    // mode.
    if (!log) {
        printTable(out, *aircraft, *body);
        resetFlightStatics();
        return 0;
    }
    // Info entries are printed bare and others get their level in front, so a warning stands out
    // among the label lines.
    for (const engine::LogEntry& e : capture.entries()) {
        if (e.level == engine::LogLevel::Info) {
            out << e.text << "\n";
        } else {
            out << toString(e.level) << ": " << e.text << "\n";
        }
    }
    // Uses the shortest exact number form, not the table's rounding, so small differences between
    // two runs remain visible.
    out << "aircraft " << root.name() << ": mass " << number(body->mass()) << " kg, centre of mass "
        << vector(aircraft->center) << ", inertia " << vector(aircraft->kineticsInertiaTensor) << "\n";
    printPartLists(out, *aircraft);
    // Comes after the last read of the aircraft's lists.
    resetFlightStatics();
    return 0;
}

} // namespace kex
