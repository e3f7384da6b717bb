#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/city_places.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/mission_point.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/transform.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace kex::scenes {

namespace {

/// What each of the nine missions puts in the city.
struct MissionContent {
    int reward;
    int enemies;
    bool checkCount;
    bool vehicle;
    int checkPoints;
};

constexpr std::array<MissionContent, CustomGameManager::kMissionCount> kMissions{{
    {500, 0, true, true, 0},    // 0: checkpoint run at the wheel
    {600, 0, true, false, 0},   // 1: checkpoint run on foot
    {700, 0, true, true, 3},    // 2: vehicle run through three checkpoints
    {800, 0, false, false, 0},  // 3: passengers
    {900, 0, false, false, 0},  // 4: box delivery
    {1000, 0, false, false, 0}, // 5: agent pick-up and drop
    {1100, 5, false, false, 0}, // 6: gang kill
    {1200, 0, false, false, 0}, // 7: enemy bases
    {1500, 8, false, false, 0}, // 8: kill them all
}};

} // namespace

/// The nine mission points with their start, end, vehicle and spawn objects.
void addMissions(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& missions = engine::GameObject::create("Missions");
    for (int i = 0; i < CustomGameManager::kMissionCount; ++i) {
        const MissionContent& m = kMissions[static_cast<std::size_t>(i)];
        const std::string n = std::to_string(i);
        const MissionPlace place = missionPlace(game, i, m.vehicle, m.checkPoints);
        manager.MissionCash.push_back(m.reward);
        if (!place.found) {
            // The controller reads an empty entry as none: this mission shows nothing and places no one.
            manager.MissionObjects.emplace_back(nullptr);
            manager.MissionStartObject.emplace_back(nullptr);
            manager.MissionEndObject.emplace_back(nullptr);
            manager.MissionDisableObjects.emplace_back(nullptr);
            manager.Vehicles.emplace_back(nullptr);
            manager.SpawnPoint.emplace_back(nullptr);
            continue;
        }

        engine::GameObject& root = child(missions, "Mission" + n, false);
        root.transform().setPosition(place.root);
        auto& point = root.addComponent<MissionPoint>();
        point.enemyCount = m.enemies;
        point.isCheckCount = m.checkCount;
        auto& trigger = root.addComponent<engine::SphereCollider>();
        trigger.setIsTrigger(true);
        trigger.setRadius(4.0f);
        child(root, "Marker");
        for (std::size_t c = 0; c < place.checkpoints.size(); ++c) {
            engine::GameObject& cp = child(root, "CheckPoint" + std::to_string(c), c == 0);
            cp.setTag("CheckPointVehicle");
            cp.transform().setPosition(place.checkpoints[c]);
            point.levelCheckPoints.emplace_back(&cp);
        }
        manager.MissionObjects.emplace_back(&root);
        engine::GameObject& start = child(missions, "MissionStart" + n, false);
        start.transform().setPosition(place.start);
        manager.MissionStartObject.emplace_back(&start);
        engine::GameObject& end = child(missions, "MissionEnd" + n, false);
        end.transform().setPosition(place.end);
        manager.MissionEndObject.emplace_back(&end);
        manager.MissionDisableObjects.emplace_back(nullptr);
        engine::GameObject* vehicle = nullptr;
        if (m.vehicle) {
            vehicle = &child(missions, "MissionVehicle" + n, false);
            vehicle->transform().setPosition(place.vehicle);
            vehicle->transform().setRotation(place.vehicleRotation);
        }
        manager.Vehicles.emplace_back(vehicle);
        engine::GameObject& spawn = child(missions, "SpawnPoint" + n);
        spawn.transform().setPosition(place.spawn);
        manager.SpawnPoint.emplace_back(&spawn.transform());
    }
}

} // namespace kex::scenes
