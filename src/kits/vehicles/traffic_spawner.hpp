#pragma once

#include "kits/vehicles/spawned_traffic.hpp"

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/random.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class GameObject;
struct Prefab;
class Transform;
} // namespace engine

namespace kit {

class TrafficNetwork;

/// One kind's limit, live count and templates, as the traffic manager holds them. The count is the
/// manager's own: the spawner counts in and out through it.
struct TrafficKindRecord {
    int limit{0};
    int* count{nullptr};
    const std::vector<std::shared_ptr<engine::Prefab>>* templates{nullptr};
};

/// Every kind's record, indexed by TrafficKind.
struct TrafficRecord {
    std::array<TrafficKindRecord, 4> kinds{};
};

/// Keeps the city populated around the player: every 1/updateRate s, for each kind below its limit, a
/// random template at a free waypoint between minSpawnDistance and maxSpawnDistance from the player, out
/// of the camera's view, driven by `AI` (police: `PoliceCar`) and counted in; what it created that is
/// beyond removeDistance and out of view is removed and counted out of its kind. It never removes a
/// vehicle the player drives or left running, nor anything it did not create.
class TrafficSpawner : public engine::Behaviour {
    ENGINE_COMPONENT(TrafficSpawner)
  public:
    engine::Ref<engine::Transform> player;
    /// The view spawns and removals must stay out of; empty: the main camera.
    engine::Ref<engine::Camera> viewCamera;
    /// Where to spawn; empty: TrafficNetwork::current.
    engine::Ref<TrafficNetwork> network;
    /// Gives the manager's record at each pass (the game wires it to the traffic manager).
    std::function<TrafficRecord()> source;
    float updateRate{10.0f};        ///< passes per second
    float minSpawnDistance{60.0f};  ///< m
    float maxSpawnDistance{150.0f}; ///< m
    float removeDistance{200.0f};   ///< m
    float freeRadius{8.0f};         ///< m kept clear around a spawn
    float spawnHeight{1.0f};        ///< m above the waypoint
    std::uint64_t seed{7};

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;

    /// One pass of removal and spawning on a record.
    void tick(TrafficRecord& record);
    /// What it created and still holds, alive or not yet noticed gone.
    [[nodiscard]] int spawnedCount() const { return static_cast<int>(m_spawned.size()); }

  private:
    struct Spawned {
        engine::Ref<engine::GameObject> object;
        engine::Ref<SpawnedTraffic> mark;
        TrafficKind kind{TrafficKind::Vehicle};
        bool counted{true};
    };
    [[nodiscard]] bool inView(const engine::Vector3& position) const;
    void removeFar(TrafficRecord& record);
    void spawnOne(TrafficKind kind, TrafficKindRecord& record);

    engine::SeededRandom m_random;
    std::vector<Spawned> m_spawned;
    float m_sinceTick{0.0f};
    std::array<bool, 4> m_warnedNoTemplates{};
};

} // namespace kit
