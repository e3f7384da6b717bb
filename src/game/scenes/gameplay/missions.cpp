#include "kits/minimap/minimap_marker.hpp"

#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/city_places.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/level.hpp"
#include "missions/mission_point.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/transform.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace kex::scenes {

namespace {

using GameDreln::LevelType;

/// What each of the nine missions puts in the city.
struct MissionContent {
    int reward;
    LevelType type;
    int levelNo;
    int enemies;
    bool checkCount;
    bool vehicle;
    int checkPoints;
    bool onFoot; ///< the checkpoints are walked to, not driven to
};

constexpr std::array<MissionContent, CustomGameManager::kMissionCount> kMissions{{
    {500, LevelType::Vehicle_Steeling_Roaming, 0, 0, true, true, 0, false}, // 0: the injured man to hospital
    {600, LevelType::Superman_kill, 1, 0, true, false, 5, true},            // 1: five checkpoints on foot
    {700, LevelType::Vehicle_Steeling_Roaming, 2, 0, true, true, 5,
     false}, // 2: five checkpoints at the wheel
    {800, LevelType::Vehicle_Steeling_Roaming, 3, 0, false, false, 0, false}, // 3: passengers to the club
    {900, LevelType::Bike_Steeling_Roaming, 4, 0, false, false, 0, false},    // 4: a bike to pick, then drop
    {1000, LevelType::Box_Delivery, 5, 0, false, false, 0, false},            // 5: a box by bike
    {1100, LevelType::Agent_PickDrop, 6, 0, false, false, 0, false},          // 6: an agent by car
    {1200, LevelType::Kill_Gangsters, 7, 5, false, false, 0, false},          // 7: five gangsters
    {1500, LevelType::Ultimate_Killing, 8, 0, false, false, 0, false},        // 8: three bases in turn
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
        point.typeOfLevel = m.type;
        point.levelNo = m.levelNo;
        root.addComponent<kit::MinimapMarker>();
        auto& trigger = root.addComponent<engine::SphereCollider>();
        trigger.setIsTrigger(true);
        trigger.setRadius(4.0f);
        child(root, "Marker");
        for (std::size_t c = 0; c < place.checkpoints.size(); ++c) {
            // On foot the run itself shows the next checkpoint; at the wheel the first one is shown at once.
            engine::GameObject& cp = child(root, "CheckPoint" + std::to_string(c), !m.onFoot && c == 0);
            cp.setTag(m.onFoot ? "CheckPoint" : "CheckPointVehicle");
            // Both runs count a checkpoint when the player, or the vehicle, enters its trigger; at the
            // wheel it is the width of a lane, so a vehicle on the road goes through it.
            auto& touch = cp.addComponent<engine::SphereCollider>();
            touch.setIsTrigger(true);
            touch.setRadius(m.onFoot ? 2.0f : 4.0f);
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
