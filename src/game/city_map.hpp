#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kex {

class CityMarker;

/// A place with an orientation and an extent (pedestrian areas, water zones, parking spots).
struct CityArea {
    std::string name;
    engine::Vector3 position{};
    engine::Quaternion rotation{};
    engine::Vector3 size{}; ///< metres, in the area's frame
    engine::Ref<engine::GameObject> object;
};

/// One traffic lane: waypoints in driving order and the junction it ends at.
struct TrafficLane {
    std::string name;
    std::vector<engine::Vector3> waypoints;
    float speedLimit{0.0f}; ///< m/s
    /// The junction at its end; empty when the lane ends without one.
    std::string junction;
    /// First waypoints of the lanes one can take at that junction.
    std::vector<std::string> exits;
};

/// The runway's centre line on the ground.
struct Runway {
    engine::Vector3 start{}; ///< threshold of the take-off direction
    engine::Vector3 end{};
    float length{0.0f}; ///< metres
    float width{0.0f};  ///< metres
    [[nodiscard]] engine::Vector3 direction() const { return (end - start).normalized(); }
};

/// What the downward ray of a check hit.
struct CityGroundHit {
    engine::Vector3 point{};
    std::string object; ///< name of the hit collider's object
    int layer{0};
};

/// The city of the "Gameplay" scene: loads the city model, gives its triangle meshes their colliders and
/// answers typed questions about its markers (content/README.md lists the vocabulary). Lives on the city's
/// root object; the first one enabled while none lives becomes instance.
class CityMap final : public engine::Behaviour {
    ENGINE_COMPONENT(CityMap)
  public:
    /// Ground, roads, pavements and the runway: a layer the aircraft ground probe sees.
    static constexpr int kGroundLayer = 8;
    /// Walls and roofs, for the car and character controllers.
    static constexpr int kBuildingLayer = 9;
    /// What a round can hit: people and props (layer 0), the ground and the buildings.
    static constexpr int kShotLayers = 1 | (1 << kGroundLayer) | (1 << kBuildingLayer);
    /// Fall-out height used when the city has no "LowerBound" marker, metres.
    static constexpr float kDefaultLowerBound = -30.0f;
    /// Longest allowed step between two checkpoints of a run, metres.
    static constexpr float kMaxCheckpointGap = 300.0f;
    /// Shortest runway the trainer needs, metres.
    static constexpr float kMinRunwayLength = 800.0f;

    static inline engine::Ref<CityMap> instance;

    /// What a load built, or why it built nothing.
    struct LoadResult {
        CityMap* city{nullptr}; ///< on the new root object; nullptr on error
        std::string error;      ///< one line; empty on success
        std::vector<std::string> warnings;
        [[nodiscard]] bool ok() const { return error.empty(); }
    };

    /// Imports the city model into the active scene (needs a live Runtime with the game's components
    /// registered), fills the empty mesh colliders from their meshes and indexes the markers.
    [[nodiscard]] static LoadResult load(const std::string& path);
    /// The committed city, content/city/city.gltf.
    [[nodiscard]] static std::string defaultPath();
    /// The city file the "Gameplay" scene loads (default: defaultPath()).
    [[nodiscard]] static const std::string& scenePath();
    /// Another city for the "Gameplay" scene (tests and tools); "" restores the default.
    static void setScenePath(std::string path);
    /// Gives the city's layers their names in the layer table.
    static void nameLayers();

    /// Collects the markers under this object again (after markers were added or removed in code).
    void refresh();

    void onEnable() override;
    void onDestroy() override;

    /// Mission m's spawn point, or nullptr.
    [[nodiscard]] engine::Transform* spawnPoint(int mission) const;
    /// The first marker of a kind for a mission, or nullptr.
    [[nodiscard]] CityMarker* marker(std::string_view kind, int mission = -1) const;
    /// Markers of a kind (and of that mission when mission is 0 or more), in chain order (chain, then
    /// index), then name.
    [[nodiscard]] std::vector<CityMarker*> markers(std::string_view kind, int mission = -1) const;
    /// Every marker, in file order.
    [[nodiscard]] const std::vector<engine::Ref<CityMarker>>& allMarkers() const { return m_markers; }
    [[nodiscard]] std::vector<TrafficLane> trafficLanes() const;
    [[nodiscard]] std::vector<CityArea> pedestrianAreas() const;
    /// Parking spots for a vehicle kind ("car", "bike", "helicopter", "trainer"); "" for all.
    [[nodiscard]] std::vector<CityArea> parkingSpots(std::string_view vehicle) const;
    /// The water hazard's triggers (tagged "water").
    [[nodiscard]] std::vector<CityArea> waterZones() const;
    /// Below this height the player has fallen out of the world, metres.
    [[nodiscard]] float lowerBound() const;
    [[nodiscard]] bool isBelowLowerBound(const engine::Vector3& position) const {
        return position.y < lowerBound();
    }
    [[nodiscard]] std::optional<Runway> runway() const;

    /// Nearest solid surface under (x, z), by a ray from high above on every layer but "Ignore Raycast".
    [[nodiscard]] static std::optional<CityGroundHit> groundAt(float x, float z);
    /// Whether a point stands on the ground layer: the first surface a ray from high above meets is the
    /// ground within half a metre of it (a spawn inside a building meets the roof first).
    [[nodiscard]] static bool standsOnGround(const engine::Vector3& position);
    /// Everything a level designer must mend, one line each; empty for a sound city.
    [[nodiscard]] std::vector<std::string> problems() const;

  private:
    std::vector<engine::Ref<CityMarker>> m_markers;
};

} // namespace kex
