/*
 * Brings a glTF city into the scene and answers questions about it from the markers placed in it.
 * load() imports the file, completes its mesh colliders and navigation paths, and puts a CityMap
 * on the root; refresh() then collects the markers that marker() and markers() search. Lanes,
 * areas, spawn points and the runway are all built from those two lookups on each call, so they
 * follow a marker that has moved. The ground checks cast rays into the physics world instead, and
 * problems() combines both to report what a playable city lacks.
 */
#include "game/city_map.hpp"

#include "kits/navigation/nav_mesh_settings.hpp"

#include "game/city_marker.hpp"
#include "platform/game_object.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/layers.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#ifndef KEX_CONTENT_DIR
// Applies when the build defines no content directory; being relative, it is resolved against the
// directory the game is started from.
#define KEX_CONTENT_DIR "content"
#endif

namespace kex {

namespace {

/// Rays of the checks start this far above the city's highest roof.
constexpr float kSkyHeight = 1000.0f;
/// A point stands on the ground when the first surface under it is this close.
constexpr float kStandTolerance = 0.5f;

// Splits on any run of whitespace, so "A  B" gives two names and an empty or blank text gives
// none.
std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        out.push_back(word);
    }
    return out;
}

// The area keeps a pointer to the marker's object, so it must not outlive that object.
CityArea areaOf(const CityMarker& m) {
    const engine::Transform& t = m.transform();
    return {m.name(), t.position(), t.rotation(), m.size, &m.gameObject()};
}

// One decimal per coordinate, so (12.34, 0, -5.06) reads "(12.3, 0.0, -5.1)".
std::string formatPoint(const engine::Vector3& p) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

} // namespace

void CityMap::nameLayers() {
    engine::LayerMask::setLayerName(kGroundLayer, "MiniMap");
    engine::LayerMask::setLayerName(kBuildingLayer, "Buildings");
}

std::string CityMap::defaultPath() {
    return std::string(KEX_CONTENT_DIR) + "/city/city.gltf";
}

namespace {
// A function-local static is set up on first use, so the path can be read during static
// initialisation of other files too.
std::string& scenePathSetting() {
    static std::string path = CityMap::defaultPath();
    return path;
}
} // namespace

const std::string& CityMap::scenePath() {
    return scenePathSetting();
}

// An empty path restores the default. Nothing is loaded here, and a reference obtained from
// scenePath() sees the new value.
void CityMap::setScenePath(std::string path) {
    scenePathSetting() = path.empty() ? defaultPath() : std::move(path);
}

// On failure city is not set and error says why; warnings from the import survive even when the
// root check fails. A collider without a mesh only adds a warning and the load goes on.
CityMap::LoadResult CityMap::load(const std::string& path) {
    nameLayers();
    LoadResult result;
    engine::Result<engine::GltfImport> imported = engine::importGltfFile(path);
    if (!imported.ok()) {
        result.error = imported.error();
        return result;
    }
    engine::GltfImport& model = imported.value();
    result.warnings = std::move(model.warnings);
    // The CityMap sits on one root and searches below it, so a file with none or several is
    // refused. The imported roots are destroyed first, or they would stay in the scene without an
    // owner.
    if (model.roots.size() != 1 || !model.roots[0]) {
        for (const auto& root : model.roots) {
            if (root) {
                engine::Object::destroy(root.get());
            }
        }
        result.error = "city " + path + ": the default scene must have exactly one root node";
        return result;
    }
    engine::GameObject& root = *model.roots[0];
    // The file's triangle meshes are the city's static colliders: a mesh collider left empty by the extras
    // takes its node's mesh.
    for (engine::MeshCollider* collider : root.getComponentsInChildren<engine::MeshCollider>(true)) {
        // A collider that already has triangles keeps them, so a simpler collision shape is not
        // replaced by the drawn mesh.
        if (collider->triangleCount() > 0) {
            continue;
        }
        auto* filter = collider->getComponent<engine::MeshFilter>();
        std::shared_ptr<engine::Mesh> mesh = filter != nullptr ? filter->sharedMesh() : nullptr;
        if (mesh == nullptr || !collider->setMesh(mesh->vertices(), mesh->triangles())) {
            result.warnings.push_back("city: " + collider->name() +
                                      " has a mesh collider but no usable mesh");
        }
    }
    // A baked navigation mesh is named beside the city file, wherever the game is started from.
    for (kit::NavMeshSettings* nav : root.getComponentsInChildren<kit::NavMeshSettings>(true)) {
        const std::filesystem::path baked(nav->bakedFile);
        // With the city at "content/city/city.gltf", "nav.bin" becomes "content/city/nav.bin".
        // Absolute and empty names stay as they are.
        if (!nav->bakedFile.empty() && baked.is_relative()) {
            nav->bakedFile = (std::filesystem::path(path).parent_path() / baked).string();
        }
    }
    CityMap& city = root.addComponent<CityMap>();
    city.refresh();
    result.city = &city;
    // Physics takes over the new transforms now, so groundAt() and problems() can be called
    // straight after loading without waiting for a physics step.
    engine::Physics::syncTransforms();
    return result;
}

void CityMap::onEnable() {
    // The first city enabled stays registered; a second one does not displace it.
    if (!instance) {
        instance = this;
    }
}

void CityMap::onDestroy() {
    // Only the registered city clears the reference, so destroying another copy leaves it intact.
    if (instance == this) {
        instance.reset();
    }
}

// Inactive markers count too. Markers added later are unknown until this runs again; destroyed
// ones are skipped by the lookups.
void CityMap::refresh() {
    m_markers.clear();
    for (CityMarker* m : gameObject().getComponentsInChildren<CityMarker>(true)) {
        m_markers.emplace_back(m);
    }
}

engine::Transform* CityMap::spawnPoint(int mission) const {
    CityMarker* m = marker("SpawnPoint", mission);
    return m != nullptr ? &m->transform() : nullptr;
}

// Returns the first match in collection order, not in the sorted order of markers(). A negative
// mission matches every mission.
CityMarker* CityMap::marker(std::string_view kind, int mission) const {
    for (const auto& ref : m_markers) {
        CityMarker* m = ref.get();
        if (m != nullptr && m->kind == kind && (mission < 0 || m->mission == mission)) {
            return m;
        }
    }
    return nullptr;
}

std::vector<CityMarker*> CityMap::markers(std::string_view kind, int mission) const {
    std::vector<CityMarker*> out;
    for (const auto& ref : m_markers) {
        CityMarker* m = ref.get();
        if (m != nullptr && m->kind == kind && (mission < 0 || m->mission == mission)) {
            out.push_back(m);
        }
    }
    // Sorting by chain first keeps each chain's markers adjacent, which trafficLanes() and the
    // checkpoint check in problems() rely on.
    std::stable_sort(out.begin(), out.end(), [](const CityMarker* a, const CityMarker* b) {
        return std::tie(a->chain, a->index, a->name()) < std::tie(b->chain, b->index, b->name());
    });
    return out;
}

std::vector<TrafficLane> CityMap::trafficLanes() const {
    std::map<std::string, const CityMarker*, std::less<>> junctions;
    for (const CityMarker* j : markers("Junction")) {
        junctions.emplace(j->name(), j);
    }
    std::vector<TrafficLane> lanes;
    for (const CityMarker* w : markers("LaneWaypoint")) {
        // A change of chain starts a new lane; this works because the waypoints arrive grouped by
        // chain.
        if (lanes.empty() || lanes.back().name != w->chain) {
            lanes.push_back({w->chain, {}, w->speedLimit, {}, {}});
        }
        TrafficLane& lane = lanes.back();
        lane.waypoints.push_back(w->transform().position());
        lane.speedLimit = w->speedLimit;
        // The lane's last waypoint names its junction; earlier ones name the next waypoint.
        const auto j = junctions.find(w->next);
        // Each waypoint overwrites the result of the one before, so the last decides. If W0 leads
        // to W1 and W1 to junction J whose next is "A B", the lane ends with junction J and exits
        // A and B.
        if (j != junctions.end()) {
            lane.junction = j->first;
            lane.exits = splitNames(j->second->next);
        } else {
            lane.junction.clear();
            lane.exits.clear();
        }
    }
    return lanes;
}

std::vector<CityArea> CityMap::pedestrianAreas() const {
    std::vector<CityArea> out;
    for (const CityMarker* m : markers("PedestrianArea")) {
        out.push_back(areaOf(*m));
    }
    return out;
}

std::vector<CityArea> CityMap::parkingSpots(std::string_view vehicle) const {
    std::vector<CityArea> out;
    for (const CityMarker* m : markers("ParkingSpot")) {
        // An empty vehicle selects every spot; otherwise the name must match exactly, including
        // case.
        if (vehicle.empty() || m->vehicle == vehicle) {
            out.push_back(areaOf(*m));
        }
    }
    return out;
}

std::vector<CityArea> CityMap::waterZones() const {
    std::vector<CityArea> out;
    for (const CityMarker* m : markers("WaterZone")) {
        out.push_back(areaOf(*m));
    }
    return out;
}

float CityMap::lowerBound() const {
    const CityMarker* m = marker("LowerBound");
    return m != nullptr ? m->transform().position().y : kDefaultLowerBound;
}

std::optional<Runway> CityMap::runway() const {
    const CityMarker* m = marker("Runway");
    if (m == nullptr) {
        return std::nullopt;
    }
    const engine::Transform& t = m->transform();
    // The strip runs along the marker's forward axis, centred on it: at z = 100, facing +z with
    // size.z = 600, the ends lie at z = -200 and z = 400.
    const engine::Vector3 half = t.forward() * (m->size.z * 0.5f);
    return Runway{t.position() - half, t.position() + half, m->size.z, m->size.x};
}

std::optional<CityGroundHit> CityMap::groundAt(float x, float z) {
    // The ray covers heights from 1000 down to -1000 and reports the topmost solid surface, so a
    // roof hides the road beneath it. Triggers are ignored.
    const auto hit = engine::Physics::raycast({x, kSkyHeight, z}, {0.0f, -1.0f, 0.0f}, 2.0f * kSkyHeight,
                                              engine::Physics::kDefaultRaycastLayers,
                                              engine::QueryTriggerInteraction::Ignore);
    if (!hit || hit->collider == nullptr) {
        return std::nullopt;
    }
    const engine::GameObject& go = hit->collider->gameObject();
    return CityGroundHit{hit->point, go.name(), go.layer()};
}

bool CityMap::standsOnGround(const engine::Vector3& position) {
    const auto hit = groundAt(position.x, position.z);
    // The tolerance works both ways: over a road at height 0, a point at 0.4 or -0.4 passes and
    // one at 0.6 fails.
    return hit && hit->layer == kGroundLayer && std::abs(hit->point.y - position.y) <= kStandTolerance;
}

std::vector<std::string> CityMap::problems() const {
    std::vector<std::string> out;
    for (int m = 0; m < 9; ++m) {
        const std::string n = std::to_string(m);
        const engine::Transform* spawn = spawnPoint(m);
        if (spawn == nullptr) {
            out.push_back("mission " + n + " has no spawn point (marker \"SpawnPoint" + n + "\")");
        } else if (!standsOnGround(spawn->position())) {
            // The ray is cast again to tell a wrong surface from a wrong height or from no surface
            // at all.
            const auto hit = groundAt(spawn->position().x, spawn->position().z);
            out.push_back(
                "spawn point \"" + spawn->gameObject().name() + "\" at " + formatPoint(spawn->position()) +
                " is not on a pavement or road: the ray down " +
                (hit ? "meets \"" + hit->object + "\" at " + formatPoint(hit->point) : "meets nothing"));
        }
        if (marker("MissionRoot", m) == nullptr) {
            out.push_back("mission " + n + " has no root (marker \"MissionRoot" + n + "\")");
        }
    }
    const std::vector<CityMarker*> checkpoints = markers("Checkpoint");
    // Starting at 1 compares each checkpoint with its predecessor, so an empty list or a single
    // checkpoint yields no pair.
    for (std::size_t i = 1; i < checkpoints.size(); ++i) {
        const CityMarker& a = *checkpoints[i - 1];
        const CityMarker& b = *checkpoints[i];
        if (a.chain != b.chain) {
            continue;
        }
        const float gap = engine::Vector3::distance(a.transform().position(), b.transform().position());
        if (gap > kMaxCheckpointGap) {
            out.push_back("checkpoint chain \"" + a.chain + "\" has a gap of " +
                          std::to_string(std::lround(gap)) + " m between \"" + a.name() + "\" and \"" +
                          b.name() + "\"");
        }
    }
    for (const TrafficLane& lane : trafficLanes()) {
        if (lane.junction.empty()) {
            out.push_back("traffic lane \"" + lane.name + "\" ends without a junction");
        }
    }
    const std::optional<Runway> strip = runway();
    if (!strip) {
        out.push_back("the city has no runway (marker \"Runway\")");
    } else if (strip->length < kMinRunwayLength) {
        out.push_back("the runway is " + std::to_string(std::lround(strip->length)) +
                      " m long, shorter than " + std::to_string(std::lround(kMinRunwayLength)) + " m");
    }
    return out;
}

} // namespace kex
