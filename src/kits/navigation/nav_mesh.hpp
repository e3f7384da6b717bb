#pragma once

#include "platform/math.hpp"
#include "platform/scene.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;

namespace kit {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSettings;
struct NavGeometry;

/// The nearest point of the mesh to a query point.
struct NavMeshHit {
    engine::Vector3 position;
    float distance{0}; ///< m from the query point
};

enum class NavMeshPathStatus : std::uint8_t { PathComplete, PathPartial, PathInvalid };

/// A path over the mesh as the corners an agent walks through, start and end included.
struct NavMeshPath {
    std::vector<engine::Vector3> corners;
    NavMeshPathStatus status{NavMeshPathStatus::PathInvalid};
    /// m along the corners.
    [[nodiscard]] float length() const;
};

/// The walkable polygons as triangles in world space.
struct NavMeshTriangulation {
    std::vector<engine::Vector3> vertices;
    std::vector<int> indices; ///< three per triangle
    std::vector<int> areas;   ///< one per triangle
};

/// Areas: area 0 is walkable. Each polygon carries its area as one flag bit (area a → flag 1 << a), so an
/// area mask is Detour's include-flags filter and mask 1 means "walkable only".
inline constexpr int kWalkableArea = 0;
inline constexpr int kAllAreas = -1;

/// A scene's navigation mesh (one per scene): built when the scene starts from its static colliders, tiled
/// through a tile cache so obstacles carve it, with the crowd that moves the scene's agents.
class NavMesh : public engine::SceneExtension {
  public:
    explicit NavMesh(engine::Scene& scene);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// The scene's mesh, built at first need; nullptr without a scene.
    [[nodiscard]] static NavMesh* of(engine::Scene* scene);

    void activated() override;

    /// Builds the mesh again from the scene's colliders now (or loads the settings' baked file). False,
    /// with one error logged, when nothing usable could be built; the mesh is then empty.
    bool rebuild();
    /// Builds from given geometry and settings (tools and tests); false with error() when refused.
    bool build(const NavGeometry& geometry, const NavMeshSettings& settings);
    /// True once a build was tried (successful or not).
    [[nodiscard]] bool built() const { return m_built; }
    /// Why the last build produced no mesh (empty when it did).
    [[nodiscard]] const std::string& error() const { return m_error; }
    /// True when the mesh has at least one polygon.
    [[nodiscard]] bool hasMesh() const;

    [[nodiscard]] int tileCount() const;
    [[nodiscard]] int polygonCount() const;
    [[nodiscard]] engine::Vector3 boundsMin() const { return m_boundsMin; }
    [[nodiscard]] engine::Vector3 boundsMax() const { return m_boundsMax; }
    /// Seconds the last build took.
    [[nodiscard]] double buildSeconds() const { return m_buildSeconds; }

    [[nodiscard]] NavMeshTriangulation calculateTriangulation();
    /// The nearest mesh point within maxDistance (m) of point, on polygons whose area is in areaMask.
    [[nodiscard]] std::optional<NavMeshHit> samplePosition(const engine::Vector3& point, float maxDistance,
                                                           int areaMask);
    /// The path between two points (each snapped to the mesh within a small box around it).
    [[nodiscard]] NavMeshPath calculatePath(const engine::Vector3& from, const engine::Vector3& to,
                                            int areaMask = kAllAreas);

    /// Writes the mesh's tiles with the digest of geometry and settings; false with why on failure.
    bool bake(const std::string& path, std::string& why) const;
    /// Loads a baked file made from the same geometry and settings; false with why (stale, damaged).
    bool loadBaked(const std::string& path, const NavGeometry& geometry, const NavMeshSettings& settings,
                   std::string& why);

    /// Runs once per frame on game time: carving requests, agents joining and re-anchoring, the crowd.
    void update(float dt);

    // Used by the agents and obstacles of the scene.
    [[nodiscard]] dtCrowd* crowd();
    [[nodiscard]] dtNavMeshQuery* query();
    [[nodiscard]] dtTileCache* tileCache();
    [[nodiscard]] float maxAgentRadius() const { return m_maxAgentRadius; }
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void addObstacle(NavMeshObstacle& obstacle);
    void removeObstacle(NavMeshObstacle& obstacle);
    /// Takes a carve out again (at once when the cache's queue has room, else in a later frame).
    void uncarve(unsigned obstacleRef);
    /// Bumped each time a carving change reaches the mesh (agents plan again).
    [[nodiscard]] std::uint32_t carveGeneration() const { return m_carveGeneration; }

  private:
    struct Detour;
    void ensureBuilt();
    void clear();
    bool finishBuild(const NavMeshSettings& settings);

    engine::Scene& m_scene;
    std::unique_ptr<Detour> m_detour;
    bool m_built{false};
    bool m_building{false};
    std::string m_error;
    engine::Vector3 m_boundsMin{};
    engine::Vector3 m_boundsMax{};
    double m_buildSeconds{0};
    float m_maxAgentRadius{1.0f};
    std::uint64_t m_geometryHash{0};
    std::uint64_t m_settingsHash{0};
    std::uint32_t m_carveGeneration{0};
    std::vector<NavMeshAgent*> m_agents;
    std::vector<NavMeshObstacle*> m_obstacles;
    std::vector<unsigned> m_pendingUncarves;
};

} // namespace kit
