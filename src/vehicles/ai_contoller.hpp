#pragma once

#include "platform/component.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {
struct Prefab;
class Transform;
} // namespace engine

namespace kit {
enum class TrafficKind : std::int32_t;
struct TrafficRecord;
} // namespace kit

namespace kex {

/// The traffic manager: the limits, templates and live counts the traffic spawner works from, and the
/// two cameras the game switches between on foot and in a vehicle. The first one created while none
/// lives registers itself as manager.
class AIContoller : public engine::Behaviour {
    ENGINE_COMPONENT(AIContoller)
  public:
    /// The registered traffic manager; empty when none lives.
    static inline engine::Ref<AIContoller> manager;

    bool showStatus{true};
    int maxVehicles{8};
    int maxHumans{8};
    int maxPoliceMan{3};
    int maxPoliceVehicle{2};
    engine::NodeReference vehicleCamera;
    engine::NodeReference playerCamera;
    std::vector<std::shared_ptr<engine::Prefab>> vehiclesPrefabs;
    std::vector<std::shared_ptr<engine::Prefab>> humansPrefabs;
    std::vector<std::shared_ptr<engine::Prefab>> policeManPrefabs;
    std::vector<std::shared_ptr<engine::Prefab>> policeVehiclePrefabs;
    int currentVehicles{0};
    int currentHumans{0};
    int currentPoliceMan{0};
    int currentPoliceVehicle{0};
    /// The player camera's transform, taken at creation.
    engine::Ref<engine::Transform> player;
    int frameCount{0};
    float dt{0.0f};
    float fps{0.0f};
    float updateRate{10.0f}; ///< per second: how often fps is measured (and the spawner runs)

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// Counts an object out of its kind's live count if the spawner counted it in and it has not been
    /// counted out yet; true when it was. Counts never fall below 0. Vehicles the spawner did not create
    /// (mission cars, the player's first car) are never counted out.
    bool countOut(engine::GameObject& object);
    /// The live count of a kind.
    [[nodiscard]] int& countOf(kit::TrafficKind kind);
    /// The limits, counts and templates as the traffic spawner reads them; valid while this lives.
    [[nodiscard]] kit::TrafficRecord trafficRecord();
    /// "fps" and the counts against their limits, as the debug text shows them.
    [[nodiscard]] std::string statusText() const;
};

} // namespace kex
