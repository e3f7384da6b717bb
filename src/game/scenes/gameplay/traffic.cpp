#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/traffic_driver.hpp"
#include "kits/vehicles/traffic_network.hpp"
#include "kits/vehicles/traffic_spawner.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/people_templates.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/render/camera.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/event_trigger.hpp"
#include "platform/ui/slider.hpp"
#include "vehicles/ai_contoller.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/steer_reset.hpp"
#include "vehicles/traffic_lanes.hpp"
#include "vehicles/vehicle_templates.hpp"

#include <memory>
#include <string>

namespace kex::scenes {

namespace {

constexpr float kBikeFrontOffset = 1.0f; ///< m from a bike's middle to its front wheel's edge

/// A traffic template: the named vehicle from its model with an AI driver; the spawner's vehicles are
/// removed after the player leaves them.
std::shared_ptr<engine::Prefab> trafficTemplate(const std::string& name) {
    auto prefab = std::make_shared<engine::Prefab>();
    prefab->name = name;
    prefab->build = [name](engine::GameObject& root) {
        if (auto built = assembleVehicle(name, root); !built) {
            engine::Log::error(built.error());
            return; // the spawner warns about and removes a template without AIVehicle
        }
        auto& driver = root.addComponent<kit::TrafficDriver>();
        if (auto* car = root.getComponent<CarComponents>()) {
            car->DestroyedAfterUSe = true;
        } else if (auto* bike = root.getComponent<BikeComponents>()) {
            bike->DestroyedAfterUSe = true;
            driver.frontOffset = kBikeFrontOffset;
        }
    };
    return prefab;
}

/// Holds a GameControl touch value at `held` while the control is pressed and at 0 once it is let go.
void holdControl(engine::GameObject& control, engine::Object& owner, float kit::GameControl::*value,
                 const std::string& call) {
    auto& trigger = control.addComponent<engine::EventTrigger>();
    const auto set = [value](float to) {
        if (kit::GameControl* g = kit::GameControl::instance.get()) {
            g->*value = to;
        }
    };
    trigger.on(engine::EventTriggerType::PointerDown)
        .addPersistentListener(
            owner, [set](const engine::PointerEventData&) { set(1.0f); }, call + " 1");
    trigger.on(engine::EventTriggerType::PointerUp)
        .addPersistentListener(
            owner, [set](const engine::PointerEventData&) { set(0.0f); }, call + " 0");
}

/// The touch driving controls as a ui template: gas and brake pedals, the steering slider (centred when
/// let go), the handbrake, the view button and the get-out button. GameControl shows them in touch mode
/// while the player drives.
std::shared_ptr<engine::Prefab> touchControlsTemplate() {
    auto prefab = std::make_shared<engine::Prefab>();
    prefab->name = "VehicleTouchControls";
    prefab->build = [](engine::GameObject& root) {
        hud::stretch(root);
        engine::GameObject& gas = child(root, "GasPedal");
        hud::anchor(gas, hud::kBottomRight, {-40.0f, 200.0f}, {130.0f, 170.0f});
        hud::tint(gas, {0.2f, 0.6f, 0.25f, 0.85f});
        hud::text(gas, "Text", "Gas", hud::kCentre, {0.0f, 0.0f}, {120.0f, 40.0f}, 20);
        holdControl(gas, root, &kit::GameControl::touchThrottle, "GameControl.touchThrottle");
        engine::GameObject& brake = child(root, "BrakePedal");
        hud::anchor(brake, hud::kBottomRight, {-190.0f, 200.0f}, {130.0f, 130.0f});
        hud::tint(brake, {0.7f, 0.2f, 0.18f, 0.85f});
        hud::text(brake, "Text", "Brake", hud::kCentre, {0.0f, 0.0f}, {120.0f, 40.0f}, 20);
        holdControl(brake, root, &kit::GameControl::touchBrake, "GameControl.touchBrake");

        engine::GameObject& handbrake = child(root, "HandbrakeButton");
        hud::anchor(handbrake, hud::kBottomRight, {-340.0f, 200.0f}, {120.0f, 80.0f});
        hud::tint(handbrake, hud::kChipColour);
        hud::text(handbrake, "Text", "Handbrake", hud::kCentre, {0.0f, 0.0f}, {116.0f, 40.0f}, 16);
        auto& hold = handbrake.addComponent<engine::EventTrigger>();
        const auto setHandbrake = [](bool on) {
            if (kit::GameControl* g = kit::GameControl::instance.get()) {
                g->touchHandbrake = on;
            }
        };
        hold.on(engine::EventTriggerType::PointerDown)
            .addPersistentListener(
                root, [setHandbrake](const engine::PointerEventData&) { setHandbrake(true); },
                "GameControl.touchHandbrake true");
        hold.on(engine::EventTriggerType::PointerUp)
            .addPersistentListener(
                root, [setHandbrake](const engine::PointerEventData&) { setHandbrake(false); },
                "GameControl.touchHandbrake false");

        engine::GameObject& steer = child(root, "SteerSlider");
        hud::anchor(steer, hud::kBottomLeft, {280.0f, 40.0f}, {360.0f, 80.0f});
        hud::tint(steer, {0.25f, 0.28f, 0.34f, 0.85f});
        hud::text(steer, "Text", "< Steer >", hud::kCentre, {0.0f, 0.0f}, {200.0f, 40.0f}, 20);
        auto& slider = steer.addComponent<engine::Slider>();
        slider.setMinValue(-1.0f);
        slider.setMaxValue(1.0f);
        slider.setValueWithoutNotify(0.0f);
        slider.onValueChanged().addPersistentListener(
            root,
            [](float v) {
                if (kit::GameControl* g = kit::GameControl::instance.get()) {
                    g->touchSteer = v;
                }
            },
            "GameControl.touchSteer");
        auto& centre = steer.addComponent<steerReset>();
        centre.Slider_.set(&steer);
        engine::Ref<steerReset> reset = &centre;
        steer.addComponent<engine::EventTrigger>()
            .on(engine::EventTriggerType::PointerUp)
            .addPersistentListener(
                centre,
                [reset](const engine::PointerEventData&) {
                    if (steerReset* r = reset.get()) {
                        r->resetSteer();
                    }
                },
                "steerReset.resetSteer");

        engine::Button& view = button(root, "ViewButton");
        hud::caption(view, hud::kTopRight, {-236.0f, -80.0f}, {88.0f, 48.0f}, "View");
        view.onClick().addPersistentListener(
            root,
            [] {
                AIContoller* traffic = AIContoller::manager.get();
                engine::GameObject* camera = traffic != nullptr ? traffic->vehicleCamera.get() : nullptr;
                if (auto* c = camera != nullptr ? camera->getComponent<kit::VehicleCamera>() : nullptr) {
                    c->cycleView();
                }
            },
            "VehicleCamera.cycleView");
        // In touch mode the player leaves once the driving flag is cleared.
        engine::Button& out = button(root, "GetOutButton");
        hud::caption(out, hud::kTopRight, {-340.0f, -20.0f}, {120.0f, 48.0f}, "Get out");
        out.onClick().addPersistentListener(
            root, [] { kit::GameControl::driving = false; }, "GameControl.driving false");
    };
    return prefab;
}

} // namespace

/// The vehicle templates, the traffic manager with its spawner on the city's lanes, the vehicle camera (off
/// until the player gets in), and the game control with its touch controls and get-in button.
void addTraffic(GameplayBuild& game) {
    engine::GameObject& managerObject = engine::GameObject::create("AIContoller");
    auto& traffic = managerObject.addComponent<AIContoller>();
    if (engine::GameObject* rig = playerCameraRig(game)) {
        traffic.playerCamera.set(rig);
        traffic.player = &rig->transform();
    }
    addVehicleTemplates();
    traffic.vehiclesPrefabs = {trafficTemplate("saloon"), trafficTemplate("saloon-blue"),
                               trafficTemplate("bike")};
    traffic.policeVehiclePrefabs = {trafficTemplate("patrol-car")};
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
    // The view the window draws while the player drives: switched on and off with the vehicle camera,
    // drawn over the player's own camera, which stays where the player got in.
    auto& lens = cameraObject.addComponent<engine::Camera>();
    lens.depth = 1.0f;
    lens.setEnabled(false);
    traffic.vehicleCamera.set(&cameraObject);

    auto& control = engine::GameObject::create("GameControl").addComponent<kit::GameControl>();
    if (game.canvas != nullptr) {
        engine::Resources::add<engine::Prefab>("VehicleTouchControls", touchControlsTemplate());
        engine::GameObject* touch = engine::instantiate(
            *engine::Resources::load<engine::Prefab>("VehicleTouchControls"), game.canvas->transform());
        touch->setName("VehicleTouchControls");
        touch->setActive(false);
        control.touchControls.set(touch);
        // Shown while the player stands at a vehicle's door: F gets in, or in touch mode the button.
        engine::GameObject& prompt = child(*game.canvas, "GetInPrompt", false);
        hud::anchor(prompt, hud::kBottom, {0.0f, 90.0f}, {480.0f, 60.0f});
        hud::tint(prompt, hud::kChipColour);
        hud::text(prompt, "Text", "Press F to get in", hud::kLeft, {10.0f, 0.0f}, {330.0f, 50.0f}, 22);
        engine::Button& getIn = button(*game.canvas, "GetInButton");
        getIn.transform().setParent(&prompt.transform(), false);
        hud::caption(getIn, hud::kRight, {-6.0f, 0.0f}, {120.0f, 48.0f}, "Get in");
        getIn.onClick().addPersistentListener(
            control, [] { kit::GameControl::driving = true; }, "GameControl.driving true");
        control.getInPrompt.set(&prompt);
    }
}

} // namespace kex::scenes
