#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/traffic_driver.hpp"
#include "kits/vehicles/traffic_network.hpp"
#include "kits/vehicles/traffic_spawner.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/prefab.hpp"
#include "platform/render/camera.hpp"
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
    // The view the window draws while the player drives: switched on and off with the vehicle camera,
    // drawn over the player's own camera, which stays where the player got in.
    auto& lens = cameraObject.addComponent<engine::Camera>();
    lens.depth = 1.0f;
    lens.setEnabled(false);
    traffic.vehicleCamera.set(&cameraObject);

    auto& control = engine::GameObject::create("GameControl").addComponent<kit::GameControl>();
    if (game.canvas != nullptr) {
        // Shown while the player stands at a vehicle's door.
        engine::GameObject& prompt = child(*game.canvas, "GetInPrompt", false);
        hud::anchor(prompt, hud::kBottom, {0.0f, 90.0f}, {360.0f, 44.0f});
        hud::tint(prompt, hud::kChipColour);
        hud::text(prompt, "Text", "Press F to get in", hud::kCentre, {0.0f, 0.0f}, {350.0f, 40.0f}, 22);
        control.getInPrompt.set(&prompt);
    }
}

} // namespace kex::scenes
