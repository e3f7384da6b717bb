#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/traffic_driver.hpp"
#include "kits/vehicles/traffic_network.hpp"
#include "kits/vehicles/traffic_spawner.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/people_templates.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/prefab.hpp"
#include "platform/transform.hpp"
#include "vehicles/ai_contoller.hpp"
#include "vehicles/traffic_lanes.hpp"
#include "vehicles/vehicle_templates.hpp"

#include <memory>
#include <string>

namespace kex::scenes {

namespace {

/// A traffic template: the named vehicle with an AI driver.
std::shared_ptr<engine::Prefab> trafficTemplate(const std::string& name) {
    auto prefab = std::make_shared<engine::Prefab>();
    prefab->name = name;
    prefab->build = [name](engine::GameObject& root) {
        assembleVehicle(name, root);
        root.addComponent<kit::TrafficDriver>();
    };
    return prefab;
}

} // namespace

/// The traffic manager with its spawner on the city's lanes, the vehicle camera (off until the player
/// gets in) and the game control.
void addTraffic(GameplayBuild& game) {
    engine::GameObject& managerObject = engine::GameObject::create("AIContoller");
    auto& traffic = managerObject.addComponent<AIContoller>();
    traffic.vehiclesPrefabs = {trafficTemplate("saloon")};
    traffic.policeVehiclePrefabs = {trafficTemplate("saloon")};
    // The people the traffic brings onto pavements are the city's civilians.
    addPeopleTemplates();
    traffic.humansPrefabs = {engine::Resources::load<engine::Prefab>(std::string(kCivilianTemplate))};

    auto& network = managerObject.addComponent<kit::TrafficNetwork>();
    if (game.city != nullptr) {
        std::vector<std::string> names;
        for (const CityMarker* w : game.city->markers("LaneWaypoint")) {
            names.push_back(w->name());
        }
        network.graph = trafficGraphFromLanes(game.city->trafficLanes(), names);
    }

    auto& spawner = managerObject.addComponent<kit::TrafficSpawner>();
    spawner.network = &network;
    engine::Ref<AIContoller> source = &traffic;
    engine::Ref<kit::TrafficSpawner> self = &spawner;
    spawner.source = [source, self] {
        AIContoller* m = source.get();
        if (m == nullptr) {
            return kit::TrafficRecord{};
        }
        // The player and its camera are found once the scene is up (finds skip a scene being built).
        if (kit::TrafficSpawner* s = self.get(); s != nullptr && !s->player) {
            if (engine::GameObject* player = engine::GameObject::find("Player")) {
                s->player = &player->transform();
            }
        }
        if (!m->playerCamera) {
            if (engine::GameObject* camera = engine::GameObject::find("Main Camera")) {
                m->playerCamera.set(camera);
                m->player = &camera->transform();
            }
        }
        return m->trafficRecord();
    };

    engine::GameObject& cameraObject = engine::GameObject::create("VehicleCamera");
    cameraObject.addComponent<kit::VehicleCamera>().setEnabled(false);
    traffic.vehicleCamera.set(&cameraObject);

    engine::GameObject::create("GameControl").addComponent<kit::GameControl>();
}

} // namespace kex::scenes
