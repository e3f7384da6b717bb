/*
 * Loads one city model from the command line and prints a report on it. The arguments are read to
 * the end first, so a bad one stops the run before a runtime exists. Then come the runtime, the
 * component registration and the load, in that order, because the load needs the other two. The
 * report is built from the loaded scene: the object tree, the drawn meshes, the marker list, the
 * optional queries and last the problem list. Once the city has loaded, that problem list alone
 * decides the exit status; load warnings are printed but do not change it.
 */
#include "game/city_tool.hpp"

#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/game_components.hpp"
#include "platform/game_object.hpp"
#include "platform/layers.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/bounds.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kex {

namespace {

constexpr std::string_view kName = "kexcity city: ";
constexpr std::string_view kUsage =
    "usage: kexcity city [FILE] [--list KIND] [--at X,Z]\n"
    "  FILE         a city model (default: the game's content/city/city.gltf)\n"
    "  --list KIND  print the markers of a kind (SpawnPoint, Checkpoint, ParkingSpot, ...) with positions\n"
    "  --at X,Z     print what a ray down from the sky meets at X,Z\n"
    "exit status: 0 no problem found, 1 problems found, 2 bad arguments or unreadable file\n";

// The whole text must be one number: "12m" stops at the m and is refused, and so is a leading
// space or plus sign. from_chars accepts "inf" and "nan", so the finite test turns those away. On
// a refusal value may already have been written.
bool parseFloat(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end && std::isfinite(value);
}

// Splits at the first comma, so "10,-20" gives 10 and -20, while "1,2,3" fails because "2,3" is
// not one number. "1, 2" fails on its space.
std::optional<std::pair<float, float>> parsePair(std::string_view text) {
    const std::size_t comma = text.find(',');
    float x = 0;
    float z = 0;
    if (comma == std::string_view::npos || !parseFloat(text.substr(0, comma), x) ||
        !parseFloat(text.substr(comma + 1), z)) {
        return std::nullopt;
    }
    return std::pair{x, z};
}

struct Counts {
    int nodes{0};
    // Keyed by address, so a mesh that many nodes share counts once.
    std::set<const void*> meshes;
    int colliders{0};
};

// Walks the tree depth first and adds to the same Counts all the way down; the starting object
// counts as a node too.
void count(const engine::GameObject& go, Counts& c) {
    ++c.nodes;
    for (const auto& component : go.components()) {
        if (auto* filter = dynamic_cast<engine::MeshFilter*>(component.get())) {
            c.meshes.insert(filter->sharedMesh().get());
        } else if (dynamic_cast<engine::Collider*>(component.get()) != nullptr) {
            ++c.colliders;
        }
    }
    for (int i = 0; i < go.childCount(); ++i) {
        count(*go.child(i), c);
    }
}

// A layer without a name in the table prints as the bare number, with no empty quotes after it.
std::string layerText(int layer) {
    const std::string name = engine::LayerMask::layerToName(layer);
    return std::to_string(layer) + (name.empty() ? "" : " \"" + name + "\"");
}

} // namespace

int runCityTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    std::string file;
    std::optional<std::string> listKind;
    std::optional<std::pair<float, float>> at;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Help ends the run at once, but a bad argument before it has already returned 2.
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--list" || a == "--at") {
            if (i + 1 >= args.size()) {
                err << kName << a << " needs a value\n" << kUsage;
                return 2;
            }
            // The value is taken whatever it starts with, so "--at -120,45" is not mistaken for an
            // option. When an option is repeated, the last one counts.
            const std::string_view value = args[++i];
            if (a == "--list") {
                listKind = std::string(value);
            } else if (!(at = parsePair(value))) {
                err << kName << "--at needs X,Z in metres, not \"" << value << "\"\n";
                return 2;
            }
        } else if (a.starts_with("-")) {
            err << kName << "unknown option " << a << "\n" << kUsage;
            return 2;
        } else if (file.empty()) {
            // An empty argument leaves file empty, so it counts as no file and the default below
            // applies.
            file = std::string(a);
        } else {
            err << kName << "one city file at a time\n" << kUsage;
            return 2;
        }
    }
    if (file.empty()) {
        file = CityMap::defaultPath();
    }

    // Keeps engine log lines off the console, where they would mix with the report.
    engine::Log::setConsoleEnabled(false);
    engine::LogCapture capture;
    // The city and its markers live in this runtime's scene, so it has to stay alive until the
    // last line is printed.
    engine::Runtime runtime;
    registerGameComponents();
    // The clock starts after the runtime and the registration, so the printed time covers the load
    // alone.
    const auto started = std::chrono::steady_clock::now();
    const CityMap::LoadResult loaded = CityMap::load(file);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!loaded.ok()) {
        err << kName << loaded.error << "\n";
        return 2;
    }
    const CityMap& city = *loaded.city;

    Counts counts;
    count(city.gameObject(), counts);
    engine::Bounds box;
    bool first = true;
    // The drawn meshes give the city's extent (a mesh collider's box is a loose one around its origin).
    for (engine::MeshRenderer* r : city.gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
        // The first box replaces the default one; growing the default instead would pull its own
        // place into the extent.
        if (first) {
            box = r->bounds();
            first = false;
        } else {
            box.encapsulate(r->bounds());
        }
    }
    // The map sorts the kinds by name, which keeps the output the same whatever the file order.
    std::map<std::string, int> kinds;
    for (const auto& m : city.allMarkers()) {
        // A marker destroyed since the list was built reads as empty and is skipped.
        if (m) {
            ++kinds[m->kind];
        }
    }

    // Both settings stay on the stream, so the numbers below print with one decimal unless changed
    // again.
    out << std::fixed << std::setprecision(1);
    out << "city " << file << "\n";
    out << "size " << box.size().x << " x " << box.size().z << " m, " << box.min().y << " to " << box.max().y
        << " m high\n";
    out << "nodes " << counts.nodes << ", meshes " << counts.meshes.size() << ", colliders "
        << counts.colliders << ", markers " << city.allMarkers().size() << "\n";
    out << "markers by kind:";
    for (const auto& [kind, n] : kinds) {
        out << " " << kind << " " << n;
    }
    out << "\n";
    out << "load " << ms << " ms\n";
    for (const std::string& w : loaded.warnings) {
        out << "warning: " << w << "\n";
    }

    if (listKind) {
        for (const CityMarker* m : city.markers(*listKind)) {
            const engine::Vector3 p = m->transform().position();
            out << m->name() << " " << p.x << " " << p.y << " " << p.z;
            if (m->mission >= 0) {
                out << " mission " << m->mission;
            }
            if (!m->vehicle.empty()) {
                out << " " << m->vehicle;
            }
            out << "\n";
        }
    }
    if (at) {
        const auto hit = CityMap::groundAt(at->first, at->second);
        if (hit) {
            // The height gets two decimals, then the stream goes back to one for what follows.
            out << "at " << at->first << ", " << at->second << ": \"" << hit->object << "\" at height "
                << std::setprecision(2) << hit->point.y << std::setprecision(1) << " on layer "
                << layerText(hit->layer) << "\n";
        } else {
            out << "at " << at->first << ", " << at->second << ": nothing below\n";
        }
    }

    const std::vector<std::string> problems = city.problems();
    for (const std::string& p : problems) {
        out << "problem: " << p << "\n";
    }
    out << (problems.empty() ? std::string("no problem found")
                             : std::to_string(problems.size()) + " problems")
        << "\n";
    return problems.empty() ? 0 : 1;
}

} // namespace kex
