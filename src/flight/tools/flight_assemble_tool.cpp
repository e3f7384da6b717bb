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
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kex {

namespace {

constexpr std::string_view kUsage = "usage: kexcity flight assemble FILE [--mass KG] [--quiet]\n";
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
    std::vector<std::pair<std::string, std::string>> values;

    using FieldVisitorBase::field;
    void field(std::string_view n, bool& v) override { put(n, v ? "true" : "false"); }
    void field(std::string_view n, int& v) override { put(n, std::to_string(v)); }
    void field(std::string_view n, float& v) override { put(n, number(v)); }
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
    void field(std::string_view n, engine::EnumField& v) override {
        const auto i = static_cast<std::size_t>(v.value);
        put(n, v.value >= 0 && i < v.names.size() ? std::string(v.names[i]) : std::to_string(v.value));
    }

  private:
    void put(std::string_view n, std::string text) { values.emplace_back(std::string(n), std::move(text)); }
};

/// The settings that differ from a fresh record, leaving out what the scan measures.
template <class Record, class Visit> std::string changedFields(Record& actual, Record fresh, Visit visit) {
    Snapshot now;
    Snapshot before;
    visit(actual, now);
    visit(fresh, before);
    std::string out;
    for (std::size_t i = 0; i < now.values.size() && i < before.values.size(); ++i) {
        const std::string& name = now.values[i].first;
        if (name == "lastPosition" || name.rfind("cached", 0) == 0) {
            continue;
        }
        if (now.values[i].second != before.values[i].second) {
            out += " " + name + "=" + now.values[i].second;
        }
    }
    return out;
}

std::string nodeName(const engine::Ref<engine::GameObject>& node) {
    return node ? node->name() : std::string("(gone)");
}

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
        Fields& fields = *c;
        out << "  " << c->gameObject().name() << ":" << changedFields(fields, fresh, visit) << "\n";
    }
}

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
    const auto visitRecord = [](auto& r, engine::FieldVisitor& v) { r.visit(v); };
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

bool parseMass(std::string_view text, float& kg) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, kg);
    return r.ec == std::errc{} && r.ptr == end && std::isfinite(kg) && kg > 0.0f;
}

} // namespace

int runFlightAssembleTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    std::string file;
    bool quiet = false;
    bool massGiven = false;
    float mass = 1000.0f;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--quiet") {
            quiet = true;
        } else if (a == "--mass") {
            if (i + 1 >= args.size() || !parseMass(args[i + 1], mass)) {
                err << kName << "--mass takes a mass in kilograms above 0\n";
                return 2;
            }
            massGiven = true;
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            err << kName << "unknown option '" << a << "'\n" << kUsage;
            return 2;
        } else if (file.empty()) {
            file = std::string(a);
        } else {
            err << kName << "only one model file can be assembled at a time\n" << kUsage;
            return 2;
        }
    }
    if (file.empty()) {
        err << kName << "no model file given\n" << kUsage;
        return 2;
    }

    // The log goes to out, in order, and nowhere else.
    engine::Log::setConsoleEnabled(false);
    engine::LogCapture capture;
    resetFlightStatics();
    engine::Runtime runtime;
    engine::registerPlatformComponents();
    engine::registerPhysicsComponents();
    registerFlightComponents();

    const engine::Result<engine::GltfImport> imported = engine::importGltfFile(file);
    if (!imported.ok()) {
        err << kName << imported.error() << "\n";
        return 2;
    }
    const engine::GltfImport& model = imported.value();
    if (model.roots.size() != 1 || !model.roots[0]) {
        err << kName << file << ": the default scene has " << model.roots.size()
            << " root nodes; an aircraft needs exactly one\n";
        return 2;
    }
    engine::GameObject& root = *model.roots[0];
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
    aircraft->globalDebugNodes = !quiet;
    runtime.step(runtime.time().fixedDeltaTime);

    for (const engine::LogEntry& e : capture.entries()) {
        if (e.level == engine::LogLevel::Info) {
            out << e.text << "\n";
        } else {
            out << toString(e.level) << ": " << e.text << "\n";
        }
    }
    out << "aircraft " << root.name() << ": mass " << number(body->mass()) << " kg, centre of mass "
        << vector(aircraft->center) << ", inertia " << vector(aircraft->kineticsInertiaTensor) << "\n";
    printPartLists(out, *aircraft);
    resetFlightStatics();
    return 0;
}

} // namespace kex
