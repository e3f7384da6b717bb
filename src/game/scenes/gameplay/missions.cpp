#include "game/custom_game_manager.hpp"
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
        const float x = 40.0f * static_cast<float>(i);

        engine::GameObject& root = child(missions, "Mission" + n, false);
        root.transform().setPosition({x, 0.0f, 30.0f});
        auto& point = root.addComponent<MissionPoint>();
        point.enemyCount = m.enemies;
        point.isCheckCount = m.checkCount;
        auto& trigger = root.addComponent<engine::SphereCollider>();
        trigger.setIsTrigger(true);
        trigger.setRadius(4.0f);
        child(root, "Marker");
        for (int c = 0; c < m.checkPoints; ++c) {
            engine::GameObject& cp = child(root, "CheckPoint" + std::to_string(c), c == 0);
            cp.setTag("CheckPointVehicle");
            cp.transform().setPosition({x, 0.0f, 60.0f + 30.0f * static_cast<float>(c)});
            point.levelCheckPoints.emplace_back(&cp);
        }
        manager.MissionObjects.emplace_back(&root);
        manager.MissionStartObject.emplace_back(&child(missions, "MissionStart" + n, false));
        manager.MissionEndObject.emplace_back(&child(missions, "MissionEnd" + n, false));
        manager.MissionDisableObjects.emplace_back(nullptr);
        manager.Vehicles.emplace_back(m.vehicle ? &child(missions, "MissionVehicle" + n, false) : nullptr);
        engine::GameObject& spawn = child(missions, "SpawnPoint" + n);
        spawn.transform().setPosition({x, 0.0f, 0.0f});
        manager.SpawnPoint.emplace_back(&spawn.transform());
        manager.MissionCash.push_back(m.reward);
    }
}

} // namespace kex::scenes
