/*
 * Turns model files into drivable vehicles and registers the templates that do so by name. A
 * template's build step calls assembleVehicle, which accepts listed names and hands the file path
 * to assembleVehicleFile; that imports the model onto the given root and refuses it unless the
 * running gear is there. The common ground is the Resources registry: addVehicleResources fills it
 * before each vehicle import, because the models refer to its entries by name. Two vehicles can
 * also be put together from constants in code, without a model file or the registry.
 */
#include "vehicles/vehicle_templates.hpp"

#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/bike_controller.hpp"
#include "kits/vehicles/car_controller.hpp"
#include "kits/vehicles/traffic_driver.hpp"

#include "platform/animation/animator_controller.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/game_object.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/transform.hpp"
#include "vehicles/vehicle_assets.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>

#ifndef KEX_CONTENT_DIR
// Fallback when the build defines no content directory; being relative, it is resolved against the
// working directory of the process.
#define KEX_CONTENT_DIR "content"
#endif

namespace kex {

namespace {

// assembleVehicle accepts exactly these names and addVehicleTemplates registers one template for
// each. A new entry needs a .gltf file with the same stem, or its template logs an error when it
// is built.
constexpr std::array<std::string_view, 6> kVehicleNames{"saloon",     "saloon-blue", "PoliceCarPim",
                                                        "patrol-car", "bike",        "tank"};
constexpr const char* kDriverGraph = "VehicleDriver";
constexpr const char* kMissileTemplate = "TankMissile";
/// The police call puts its car at a road point: it is raised onto its wheels as it appears.
constexpr float kPoliceCallLift = 1.0f;

/// A mid-size saloon: 1400 kg, 4.6 m long, wheels of 0.33 m on a 2.7 m wheelbase.
void assembleSaloon(engine::GameObject& go) {
    go.setTag("Vehicle");
    go.addComponent<engine::BoxCollider>().setSize({1.8f, 0.6f, 4.6f});
    go.addComponent<engine::Rigidbody>().setMass(1400.0f);
    go.addComponent<kit::AIVehicle>();
    auto& controller = go.addComponent<kit::CarController>();
    // Same order as names below: front pair first, left before right, with +z forward. The offsets
    // give a track of 1.56 m (2 x 0.78).
    const engine::Vector3 corners[4] = {
        {-0.78f, -0.3f, 1.35f}, {0.78f, -0.3f, 1.35f}, {-0.78f, -0.3f, -1.35f}, {0.78f, -0.3f, -1.35f}};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject& w = engine::GameObject::create(names[i]);
        w.transform().setParent(&go.transform(), false);
        // Set after parenting, so the corner is an offset from the vehicle's root and not a point
        // in the world.
        w.transform().setLocalPosition(corners[i]);
        auto& wheel = w.addComponent<engine::WheelCollider>();
        wheel.setRadius(0.33f);
        wheel.setMass(20.0f);
        wheel.setSuspensionSpring({45000.0f, 4500.0f, 0.5f});
        wheel.setForwardFriction({0.2f, 1.1f, 0.8f, 0.8f, 1.0f});
        wheel.setSidewaysFriction({0.15f, 1.0f, 0.5f, 0.8f, 1.0f});
        // The controller's list keeps the order of the corners, so index 0 is front left and index
        // 3 is rear right.
        controller.wheels.emplace_back().set(&w);
    }
}

/// A 220 kg motorbike, wheels of 0.3 m 1.4 m apart.
void assembleBike(engine::GameObject& go) {
    go.setTag("Vehicle");
    go.addComponent<engine::BoxCollider>().setSize({0.4f, 0.7f, 1.8f});
    go.addComponent<engine::Rigidbody>().setMass(220.0f);
    go.addComponent<kit::AIVehicle>();
    auto& bike = go.addComponent<kit::BikeController>();
    // Front first. The index also picks the wheel's name and, at the end of the loop, the
    // controller field, so all three must change together.
    const float zs[2] = {0.7f, -0.7f};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& w = engine::GameObject::create(i == 0 ? "WheelFront" : "WheelRear");
        w.transform().setParent(&go.transform(), false);
        w.transform().setLocalPosition({0, -0.2f, zs[i]});
        auto& wheel = w.addComponent<engine::WheelCollider>();
        wheel.setRadius(0.3f);
        wheel.setMass(10.0f);
        wheel.setSuspensionSpring({22000.0f, 2200.0f, 0.5f});
        (i == 0 ? bike.frontWheel : bike.rearWheel).set(&w);
    }
}

/// The driver's graph: seated while "Driving", aiming while "Police", standing otherwise.
std::shared_ptr<engine::AnimatorController> driverGraph() {
    using engine::AnimatorConditionMode;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = kDriverGraph;
    c->parameters = {{"Driving", engine::AnimatorParameterType::Bool},
                     {"Police", engine::AnimatorParameterType::Bool}};
    engine::AnimatorLayer base;
    base.states = {{"Driving", 1.0f, true}, {"Police", 1.0f, true}, {"Standing", 1.0f, true}};
    base.defaultState = "Driving";
    const std::string any(engine::AnimatorTransition::kAnyState);
    // Each bool has one way in from any state and one way out of its own state. With both false
    // only the IfNot conditions can hold, so the driver ends in "Standing" from either side.
    base.transitions = {
        {any, "Driving", {{AnimatorConditionMode::If, "Driving"}}},
        {any, "Police", {{AnimatorConditionMode::If, "Police"}}},
        {"Driving", "Standing", {{AnimatorConditionMode::IfNot, "Driving"}}},
        {"Police", "Standing", {{AnimatorConditionMode::IfNot, "Police"}}},
    };
    c->layers = {base};
    return c;
}

// make runs only when nothing of this type is registered under the name, so an entry put there
// earlier wins and repeated calls build nothing new.
template <class T> void addOnce(const std::string& name, const std::function<std::shared_ptr<T>()>& make) {
    if (!engine::Resources::load<T>(name)) {
        engine::Resources::add<T>(name, make());
    }
}

/// Removes what a refused model put onto root: its children and the components it added.
void undoBuild(engine::GameObject& root, std::size_t componentsBefore) {
    // Children are not counted beforehand as the components are: every child goes, so root has to
    // come in without children of its own.
    for (engine::Transform* child : root.transform().children()) {
        engine::Object::destroy(child->gameObject());
    }
    const auto& components = root.components();
    // Runs from the newest component down, so the remaining indexes stay valid even if destroying
    // shortens the list at once. With 1 component before and 5 now, indexes 4 to 1 go and index 0
    // stays.
    for (std::size_t i = components.size(); i > componentsBefore; --i) {
        engine::Object::destroy(components[i - 1].get());
    }
}

std::shared_ptr<engine::Prefab> modelTemplate(std::string name,
                                              std::function<void(engine::GameObject&)> then) {
    auto prefab = std::make_shared<engine::Prefab>();
    prefab->name = name;
    // Name and follow-up are captured by value because the prefab outlives this call. The
    // follow-up runs only after a successful build, so it can count on the vehicle's parts; a
    // failure shows up only in the log, as build returns nothing. An empty follow-up is skipped.
    prefab->build = [name, then = std::move(then)](engine::GameObject& root) {
        auto built = assembleVehicle(name, root);
        if (!built) {
            engine::Log::error(built.error());
        } else if (then) {
            then(root);
        }
    };
    return prefab;
}

} // namespace

std::vector<std::string_view> vehicleTemplateNames() {
    // The views point at string literals, so they stay valid after the returned vector is gone.
    return {kVehicleNames.begin(), kVehicleNames.end()};
}

std::string vehicleModelPath(std::string_view name) {
    // "bike" gives "content/vehicles/bike.gltf" with the default directory. The name is not
    // checked here, which lets the missile template use it for a model that is no listed vehicle.
    return std::string(KEX_CONTENT_DIR) + "/vehicles/" + std::string(name) + ".gltf";
}

engine::Result<VehicleModel> assembleVehicleFile(const std::string& path, engine::GameObject& root) {
    addVehicleResources();
    // Taken before the import, so that undoBuild can tell the caller's own components from the
    // model's.
    const std::size_t componentsBefore = root.components().size();
    engine::GltfImportOptions options;
    options.into = &root;
    auto imported = engine::importGltfFile(path, options);
    if (!imported) {
        return engine::fail(imported.error());
    }
    // Either controller will do, but AIVehicle is required as well; callers may therefore use it
    // without a null check after success.
    const bool controlled = root.getComponent<kit::CarController>() != nullptr ||
                            root.getComponent<kit::BikeController>() != nullptr;
    if (root.getComponent<kit::AIVehicle>() == nullptr || !controlled) {
        undoBuild(root, componentsBefore);
        return engine::fail(path +
                            ": the root node has no AIVehicle and car or bike controller; not a vehicle");
    }
    // Warnings do not make the build fail; they travel with the successful result for the caller
    // to report.
    return VehicleModel{std::move(imported->warnings)};
}

engine::Result<VehicleModel> assembleVehicle(std::string_view name, engine::GameObject& root) {
    // The match is exact and case-sensitive, and it comes before any path is formed, so an
    // unlisted name never reaches the file system.
    for (std::string_view n : kVehicleNames) {
        if (n == name) {
            return assembleVehicleFile(vehicleModelPath(name), root);
        }
    }
    return engine::fail("no vehicle named '" + std::string(name) + "'");
}

// Adds only body, wheels, controller and AIVehicle: no driver, seat or door. For a name it does
// not know, such as "tank", root is left untouched.
bool assembleVehicleInCode(std::string_view name, engine::GameObject& root) {
    if (name == "saloon") {
        assembleSaloon(root);
        return true;
    }
    if (name == "bike") {
        assembleBike(root);
        return true;
    }
    return false;
}

void addVehicleResources() {
    addOnce<engine::AnimatorController>(kDriverGraph, driverGraph);
    // Silent until the sound host finds files of these names.
    addOnce<engine::AudioClip>("VehicleEngine",
                               [] { return engine::AudioClip::create("VehicleEngine", 2.0f); });
    addOnce<engine::AudioClip>("VehicleDoorOpen",
                               [] { return engine::AudioClip::create("VehicleDoorOpen", 0.5f); });
    addOnce<engine::AudioClip>("VehicleDoorClose",
                               [] { return engine::AudioClip::create("VehicleDoorClose", 0.4f); });
    addOnce<engine::Prefab>(kMissileTemplate, [] {
        auto prefab = std::make_shared<engine::Prefab>();
        prefab->name = kMissileTemplate;
        // The missile file is read each time the prefab is built, not when it is registered. It
        // skips assembleVehicleFile, whose check for AIVehicle and a controller is meant for
        // vehicles.
        prefab->build = [](engine::GameObject& root) {
            engine::GltfImportOptions options;
            options.into = &root;
            if (auto built = engine::importGltfFile(vehicleModelPath("missile"), options); !built) {
                engine::Log::error(built.error());
            }
        };
        return prefab;
    });
}

void addVehicleTemplates() {
    addVehicleResources();
    for (std::string_view name : kVehicleNames) {
        // Registered separately below, because it needs a follow-up step after its model is built.
        if (name == "PoliceCarPim") {
            continue;
        }
        engine::Resources::add<engine::Prefab>(std::string(name), modelTemplate(std::string(name), nullptr));
    }
    engine::Resources::add<engine::Prefab>(
        "PoliceCarPim", modelTemplate("PoliceCarPim", [](engine::GameObject& car) {
            auto& driver = car.addComponent<kit::TrafficDriver>();
            // Looked up each time a police car is built, so the player present at that moment is
            // chased; without one the driver's player is not set here.
            if (engine::GameObject* player = engine::GameObject::find("Player")) {
                driver.player = &player->transform();
            }
            // Set while the car is being built, ahead of the awake that applies the lift. The
            // other templates keep the lift their model gives them.
            if (auto* assets = car.getComponent<VehicleAssets>()) {
                assets->liftOnSpawn = kPoliceCallLift;
            }
        }));
}

} // namespace kex
