/*
 * Answers questions about a navigation mesh from the command line. The arguments are parsed into a
 * Request, its source is loaded as a model file or a scene of the build, and the mesh of the
 * active scene then serves the path, sample and bake requests in that order. Bad arguments, a
 * failed load and a failed bake end the run with 2. A path or point that is not found sets the
 * status to 1 and lets the later requests go ahead.
 */
#include "game/nav_tool.hpp"

#include "kits/navigation/nav_mesh.hpp"

#include "game/city_map.hpp"
#include "game/game_components.hpp"
#include "game/game_scenes.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>

namespace kex {

namespace {

using engine::Vector3;

constexpr std::string_view kName = "kexcity nav: ";
constexpr std::string_view kUsage =
    "usage: kexcity nav SCENE|FILE [--path X,Y,Z X,Y,Z] [--sample X,Y,Z R] [--bake OUT]\n"
    "  SCENE            a scene of the build by name (\"Gameplay\"), or FILE a model (.gltf or .glb)\n"
    "  --path A B       the corners and length of the path from A to B\n"
    "  --sample P R     the nearest mesh point within R m of P\n"
    "  --bake OUT       write the mesh for a NavMeshSettings' bakedFile\n"
    "exit status: 0 done, 1 no path or no point found, 2 bad arguments, unknown scene, unreadable file\n";

// The whole text must be a number: "1.5m" fails because parsing stops at the "m". The finite test
// is needed because from_chars also accepts "inf" and "nan".
bool parseFloat(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end && std::isfinite(value);
}

std::optional<Vector3> parsePoint(std::string_view text) {
    float v[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',');
        // The first two rounds need a comma and the last must not have one. So "1,2" fails in the
        // second round and "1,2,3,4" in the third.
        if ((i < 2) == (comma == std::string_view::npos)) {
            return std::nullopt;
        }
        // In the last round comma is npos, so substr takes all that is left. An empty part, as in
        // "1,,3", fails to parse.
        if (!parseFloat(text.substr(0, comma), v[i])) {
            return std::nullopt;
        }
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return Vector3{v[0], v[1], v[2]};
}

// Uses the same X,Y,Z form without spaces that parsePoint reads, so a printed point can be given
// back as an argument.
std::string point(const Vector3& p) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << p.x << "," << p.y << "," << p.z;
    return s.str();
}

// An empty optional means the request was not made. The source is a view into the arguments, so
// their text must outlive this; the bake path is a copy.
struct Request {
    std::string_view source;
    std::optional<std::pair<Vector3, Vector3>> path;
    std::optional<std::pair<Vector3, float>> sample;
    std::optional<std::string> bake;
};

/// Reads the arguments; an error text on the first one that does not fit.
std::optional<std::string> parse(std::span<const std::string_view> args, Request& r) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // How many arguments follow this one; it is compared before any of them is read.
        const std::size_t left = args.size() - i - 1;
        if (a == "--path") {
            if (left < 2) {
                return "--path needs two points X,Y,Z";
            }
            const auto from = parsePoint(args[i + 1]);
            const auto to = parsePoint(args[i + 2]);
            if (!from || !to) {
                return "--path takes two points written X,Y,Z";
            }
            // A repeated option replaces the earlier one, so a run answers one path, one sample
            // and one bake at most.
            r.path = std::pair{*from, *to};
            // Skips the values just read. Because they are taken by position, a point such as
            // "-1,0,2" is not mistaken for an option.
            i += 2;
        } else if (a == "--sample") {
            float radius = 0;
            const auto at = left >= 1 ? parsePoint(args[i + 1]) : std::nullopt;
            // The count is tested first, so the radius is not read when the point was the last
            // argument.
            if (left < 2 || !at || !parseFloat(args[i + 2], radius) || radius < 0.0f) {
                return "--sample takes a point X,Y,Z and a radius of 0 m or more";
            }
            r.sample = std::pair{*at, radius};
            i += 2;
        } else if (a == "--bake") {
            if (left < 1) {
                return "--bake needs a file to write";
            }
            r.bake = std::string(args[i + 1]);
            i += 1;
        } else if (!a.empty() && a[0] == '-') {
            return "unknown argument '" + std::string(a) + "'";
        } else if (r.source.empty()) {
            // The first argument that is not an option names the source; a second one is refused.
            r.source = a;
        } else {
            return "one scene or file only";
        }
    }
    if (r.source.empty()) {
        return "a scene name or a model file is needed";
    }
    return std::nullopt;
}

} // namespace

int runNavTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    // Help counts only as the first argument and goes to the normal output, while the usage shown
    // after a mistake goes to the error output.
    if (!args.empty() && (args[0] == "help" || args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    Request request;
    if (const auto why = parse(args, request)) {
        err << kName << *why << "\n" << kUsage;
        return 2;
    }
    engine::Runtime runtime;
    registerGameComponents();
    // Needed before the source is looked up, since a scene is found by its name in this list.
    addGameScenes(runtime.scenes());
    const std::string source(request.source);
    // With an error code the file test answers false for a path it cannot examine, instead of
    // throwing, and the text is then tried as a scene name.
    std::error_code ec;
    if (std::filesystem::is_regular_file(source, ec)) {
        // A city file is loaded as the game loads it (its triangle meshes become colliders, its baked
        // mesh is found beside it); any other model is imported as it is.
        const CityMap::LoadResult city = CityMap::load(source);
        // A file that is not a city gets a second try as a plain model, and only the second error
        // is reported.
        if (!city.ok()) {
            const auto model = engine::importGltfFile(source);
            if (!model.ok()) {
                err << kName << model.error() << "\n";
                return 2;
            }
        }
    } else if (const int index = runtime.scenes().buildIndexOf(source); index >= 0) {
        // Files are tested first, so a file in the working directory hides a scene of the same
        // name.
        runtime.scenes().loadSceneImmediate(index);
    } else {
        err << kName << "no scene of the build and no file is named '" << source << "'\n";
        return 2;
    }
    // Built when the scene started (or now, for a model): a failed build has already said why.
    kit::NavMesh* mesh = kit::NavMesh::of(engine::SceneManager::GetActiveScene());
    // Covers both a scene that yields no mesh and a mesh whose build failed; only the second has a
    // reason to print.
    if (mesh == nullptr || !mesh->error().empty()) {
        err << kName << "the mesh could not be built" << (mesh != nullptr ? ": " + mesh->error() : "")
            << "\n";
        return 2;
    }
    out << "tiles " << mesh->tileCount() << ", polygons " << mesh->polygonCount() << "\n"
        << "bounds " << point(mesh->boundsMin()) << " to " << point(mesh->boundsMax()) << "\n"
        << "built in " << std::fixed << std::setprecision(1) << mesh->buildSeconds() * 1000.0 << " ms\n";
    int status = 0;
    if (request.path) {
        const kit::NavMeshPath path = mesh->calculatePath(request.path->first, request.path->second);
        // Any status other than complete is reported as no path, even if the result holds some
        // corners.
        if (path.status == kit::NavMeshPathStatus::PathComplete) {
            out << "path";
            for (const Vector3& c : path.corners) {
                out << " " << point(c);
            }
            out << "\nlength " << std::fixed << std::setprecision(2) << path.length() << " m\n";
        } else {
            out << "no path\n";
            // Recorded rather than returned, so that a sample or bake asked for in the same run is
            // still carried out.
            status = 1;
        }
    }
    if (request.sample) {
        const float r = request.sample->second;
        if (const auto hit = mesh->samplePosition(request.sample->first, r, kit::kAllAreas)) {
            out << "nearest point " << point(hit->position) << " (" << std::fixed << std::setprecision(2)
                << hit->distance << " m away)\n";
        } else {
            out << "no point within " << r << "\n";
            status = 1;
        }
    }
    if (request.bake) {
        std::string why;
        if (!mesh->bake(*request.bake, why)) {
            err << kName << "\"" << *request.bake << "\" " << why << "\n";
            // Overrides a status of 1 from the queries above, since a mesh that was not written
            // counts as the graver result.
            return 2;
        }
        out << "baked to " << *request.bake << "\n";
    }
    return status;
}

} // namespace kex
