#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "game/character_templates.hpp"
#include "game/city_map.hpp"
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/drive_vehicle.hpp"
#include "vehicles/game_ui.hpp"
#include "vehicles/helicopter_controller.hpp"
#include "vehicles/player_detect.hpp"

#include <algorithm>
#include <string>
#include <vector>

#ifndef KEX_CONTENT_DIR
#define KEX_CONTENT_DIR "content"
#endif

namespace kex::scenes {

namespace {

using engine::GameObject;
using engine::Vector3;

/// Where a vehicle stands when the city has no spot for it (flat ground, near the first spawn).
constexpr Vector3 kFallbackHelipad{30.0f, 0.2f, 30.0f};
constexpr Vector3 kFallbackTrainerStand{-60.0f, 0.02f, 30.0f};

struct Spot {
    Vector3 position;
    engine::Quaternion rotation;
};

/// The vehicle's lowest parking spot, the first of equals: a pad on a roof the player cannot climb to
/// would leave the vehicle out of reach on foot.
Spot spotFor(const CityMap* city, const char* vehicle, const Vector3& fallback) {
    if (city != nullptr) {
        const std::vector<CityArea> spots = city->parkingSpots(vehicle);
        const auto lowest =
            std::min_element(spots.begin(), spots.end(), [](const CityArea& a, const CityArea& b) {
                return a.position.y < b.position.y;
            });
        if (lowest != spots.end()) {
            return {lowest->position, lowest->rotation};
        }
    }
    return {fallback, engine::Quaternion::identity()};
}

GameObject& part(GameObject& parent, const std::string& name, const Vector3& local) {
    GameObject& go = child(parent, name);
    go.transform().setLocalPosition(local);
    return go;
}

/// A box seen from outside: a scaled child of the unit cube the character bones use.
void look(GameObject& parent, const std::string& name, const Vector3& local, const Vector3& size) {
    GameObject& go = part(parent, name, local);
    go.transform().setLocalScale(size);
    go.addComponent<engine::MeshFilter>().setSharedMesh(
        engine::Resources::load<engine::Mesh>("HumanoidBone"));
    go.addComponent<engine::MeshRenderer>();
}

/// The arcade helicopter on its pad, enterable through the handle at its left door.
void addArcadeHelicopter(GameplayBuild& game) {
    const Spot spot = spotFor(game.city, "helicopter", kFallbackHelipad);
    GameObject& root = GameObject::create("ArcadeHelicopter");
    root.transform().setPosition(spot.position + Vector3{0.0f, 1.0f, 0.0f});
    root.transform().setRotation(spot.rotation);
    root.addComponent<engine::BoxCollider>().setSize({2.4f, 2.0f, 8.0f});
    auto& body = root.addComponent<engine::Rigidbody>();
    body.setMass(1500.0f);
    // The air holds it back: without drag the engine's pull and the forward push would grow its speed
    // without end, and it would shoot far past the height where lift meets its weight.
    body.setDrag(1.0f);
    body.setAngularDrag(2.0f);
    look(root, "Cabin", {0.0f, 0.0f, 0.5f}, {2.2f, 1.9f, 3.6f});
    look(root, "Tail", {0.0f, 0.3f, -3.0f}, {0.4f, 0.4f, 4.0f});

    GameObject& mainRotor = part(root, "MainRotor", {0.0f, 1.15f, 0.5f});
    look(mainRotor, "Blade", {}, {9.0f, 0.05f, 0.3f});
    GameObject& tailRotor = part(root, "TailRotor", {0.25f, 0.5f, -4.8f});
    look(tailRotor, "Blade", {}, {0.05f, 1.6f, 0.2f});
    auto& main = mainRotor.addComponent<HeliRotorController>();
    auto& tail = tailRotor.addComponent<HeliRotorController>();
    tail.RotateAxis = HeliRotorController::Axis::X;

    auto& heli = root.addComponent<TarnHeli::HelicopterController>();
    heli.HelicopterModel = &body;
    heli.MainRotorController = &main;
    heli.SubRotorController = &tail;
    // Idle on its pad until the player sits in it.
    heli.activeControl = false;

    auto& car = root.addComponent<CarComponents>();
    GameObject& handle = part(root, "HandleTrigger", {-1.9f, -0.5f, 1.0f});
    handle.setTag(std::string(DriveVehicle::kHandleTriggerTag));
    auto& trigger = handle.addComponent<engine::BoxCollider>();
    trigger.setIsTrigger(true);
    trigger.setSize({1.4f, 2.0f, 1.6f});
    // The door hangs on its front edge, so a yaw swings it open outwards.
    GameObject& door = part(root, "Door", {-1.12f, 0.0f, 1.6f});
    look(door, "Panel", {0.0f, 0.0f, -0.6f}, {0.06f, 1.4f, 1.2f});
    car.handleTrigger.set(&handle);
    car.door.set(&door);
    car.sitPoint.set(&part(root, "SitPoint", {-0.45f, -0.4f, 1.0f}));
    car.cameraViewSetting.distance = 14.0f;
    car.cameraViewSetting.height = 4.0f;
    car.cameraViewSetting.Angle = 15.0f;
}

/// The trainer parked on the apron with the stand that boards it: on foot the parked model shows;
/// flying, the aircraft itself, its camera and the get-off button.
void addTrainerStand(GameplayBuild& game) {
    const Spot spot = spotFor(game.city, "trainer", kFallbackTrainerStand);
    const std::string path = std::string(KEX_CONTENT_DIR) + "/aircraft/trainer.gltf";

    engine::GltfImportOptions parkedOptions;
    parkedOptions.applyExtras = false; // a model to look at: no body, no flight model
    engine::Result<engine::GltfImport> parked = engine::importGltfFile(path, parkedOptions);
    engine::Result<engine::GltfImport> flying = engine::importGltfFile(path);
    if (!parked || !flying || parked->roots.empty() || flying->roots.empty()) {
        engine::Log::error("Gameplay: the trainer could not be read from " + path +
                           "; there is no airplane stand");
        return;
    }
    GameObject* parkedTrainer = parked->roots.front().get();
    GameObject* flyingTrainer = flying->roots.front().get();
    parkedTrainer->setName("ParkedTrainer");
    flyingTrainer->setName("FlyingTrainer");
    for (GameObject* t : {parkedTrainer, flyingTrainer}) {
        t->transform().setPosition(spot.position);
        t->transform().setRotation(spot.rotation);
    }
    flyingTrainer->setActive(false);

    GameObject& stand = GameObject::create("AirplaneStand");
    stand.transform().setPosition(spot.position);
    stand.transform().setRotation(spot.rotation);
    auto& area = stand.addComponent<engine::BoxCollider>();
    area.setIsTrigger(true);
    // Wider than the wings, so the player standing beside the airplane is inside.
    area.setSize({16.0f, 4.0f, 14.0f});
    auto& detect = stand.addComponent<PlayerDetect>();

    GameObject& flightCamera = GameObject::create("FlightCamera");
    flightCamera.setActive(false);
    flightCamera.setTag(std::string(engine::Camera::kMainCameraTag));
    flightCamera.addComponent<engine::Camera>();
    auto& follow = flightCamera.addComponent<kit::VehicleCamera>();
    follow.target = &flyingTrainer->transform();
    follow.viewKind = kit::VehicleCamera::ViewKind::helicopter;
    follow.distance = 16.0f;
    follow.height = 4.0f;
    follow.Angle = 12.0f;

    engine::GameObject& canvas = *game.canvas;
    engine::Button& board = button(
        canvas, "DriveAirplaneButton", detect, [&detect] { detect.DriveAirplane(); }, "DriveAirplane");
    hud::caption(board, hud::kBottom, {0.0f, 160.0f}, {200.0f, 70.0f}, "Fly");
    board.gameObject().setActive(false);
    engine::Button& getOff = button(
        canvas, "GetOffAirplaneButton", detect, [&detect] { detect.GetOffAirplane(); }, "GetOffAirplane");
    hud::caption(getOff, hud::kTopRight, {-40.0f, -140.0f}, {200.0f, 70.0f}, "Get off");
    getOff.gameObject().setActive(false);

    GameUI& ui = game.ui != nullptr ? *game.ui : child(canvas, "GameUI").addComponent<GameUI>();
    ui.driveAirplaneBtn = &board.gameObject();

    detect.DeactiveObjects.emplace_back().set(parkedTrainer);
    if (game.manager != nullptr && game.manager->Player) {
        detect.DeactiveObjects.emplace_back().set(game.manager->Player.get());
    }
    if (GameObject* footCamera = playerCameraRig(game)) {
        detect.DeactiveObjects.emplace_back().set(footCamera);
    }
    // The airplane is second: it goes back to the stand when the player gets off.
    detect.ActiveObjects.emplace_back().set(&flightCamera);
    detect.ActiveObjects.emplace_back().set(flyingTrainer);
    detect.ActiveObjects.emplace_back().set(&getOff.gameObject());
}

} // namespace

/// What the player can get into beyond the traffic: the arcade helicopter and the trainer's stand.
void addVehicleStands(GameplayBuild& game) {
    addCharacterTemplates();
    addArcadeHelicopter(game);
    addTrainerStand(game);
}

} // namespace kex::scenes
