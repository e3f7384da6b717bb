/*
 * Loads the whole Gameplay scene and lets its traffic run, then checks the vehicles and touch
 * controls that come out of it. Each test builds its own runtime, passes it to loadGameplay and
 * runs it for a while before looking, because the scene does its work in frames. One test reads
 * the spawner's counts, one instantiates its prefabs, one samples the moving traffic once a
 * second, and one presses the touch controls and reads GameControl. The mission number, the
 * spawner and the driving flag are static, so the tests of one process share them.
 */
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/car_controller.hpp"
#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/traffic_driver.hpp"
#include "kits/vehicles/traffic_network.hpp"

#include "ads/ads_manager.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/prefab.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/event_trigger.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "platform/ui/slider.hpp"
#include "support/scripted_mediation.hpp"
#include "vehicles/ai_contoller.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/vehicle_assets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kex {
namespace {

constexpr float kFrame = 1.0f / 50.0f;

/// The Gameplay scene of mission 0 on a fresh profile.
void loadGameplay(engine::Runtime& runtime) {
    // The profile is wiped first, so nothing saved by an earlier test decides what the scene does.
    // gtest's ASSERT macros return from the function they stand in, which is why this helper is
    // void.
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    // Components and scenes are registered before the load that needs them, and the ads manager
    // has its scripted network before any scene code can ask for an ad.
    registerGameComponents();
    addGameScenes(runtime.scenes());
    auto network = std::make_shared<test::ScriptedMediation>();
    engine::GameObject::create("AdsManager").addComponent<AdsManager>().setMediation(network);
    CustomGameManager::currentMissionNumber = 0;
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 1);
    runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
}

TEST(TrafficGameplay, TheCityFillsWithTrafficWithinItsLimitsAwayFromThePlayer) {
    engine::Runtime runtime;
    loadGameplay(runtime);
    runtime.runFor(5.0f, kFrame);

    AIContoller* traffic = AIContoller::manager.get();
    ASSERT_NE(traffic, nullptr);
    ASSERT_NE(kit::TrafficNetwork::current.get(), nullptr);
    EXPECT_GT(kit::TrafficNetwork::current->graph.points.size(), 100u) << "the city's lanes";
    EXPECT_NE(kit::GameControl::instance.get(), nullptr);
    EXPECT_NE(traffic->vehicleCamera.get(), nullptr);
    EXPECT_NE(traffic->player.get(), nullptr) << "the player camera's transform";
    EXPECT_GT(traffic->currentVehicles, 0);
    EXPECT_LE(traffic->currentVehicles, traffic->maxVehicles);
    EXPECT_LE(traffic->currentPoliceVehicle, traffic->maxPoliceVehicle);
    const engine::GameObject* player = engine::GameObject::find("Player");
    ASSERT_NE(player, nullptr);
    for (const kit::AIVehicle* v : engine::findObjectsOfType<kit::AIVehicle>()) {
        // Vehicles with another status are left out: the distance is asked of ordinary traffic
        // only. Height is ignored, so a slope cannot add to it.
        if (v->status == kit::VehicleStatus::AI) {
            const engine::Vector3 d = v->transform().position() - player->transform().position();
            EXPECT_GT(std::hypot(d.x, d.z), 40.0f) << "spawned away from the player";
        }
    }
}

TEST(TrafficGameplay, TrafficIsBuiltFromTheModelsAndGoesAfterUse) {
    engine::Runtime runtime;
    loadGameplay(runtime);
    runtime.runFor(0.5f, kFrame);
    AIContoller* traffic = AIContoller::manager.get();
    ASSERT_NE(traffic, nullptr);
    ASSERT_FALSE(traffic->vehiclesPrefabs.empty());
    ASSERT_FALSE(traffic->policeVehiclePrefabs.empty());
    // A copy of the list, so the police prefabs can be appended without changing the spawner's
    // own.
    std::vector<std::shared_ptr<engine::Prefab>> templates = traffic->vehiclesPrefabs;
    templates.insert(templates.end(), traffic->policeVehiclePrefabs.begin(),
                     traffic->policeVehiclePrefabs.end());
    float x = 0.0f;
    for (const auto& prefab : templates) {
        SCOPED_TRACE(prefab->name);
        // x grows by 10 before each use, so the first stands at 10, the second at 20 and so on,
        // with room between them.
        engine::GameObject* v = engine::instantiate(*prefab, {x += 10.0f, 1.0f, 5000.0f});
        ASSERT_NE(v, nullptr);
        EXPECT_NE(v->getComponent<kit::AIVehicle>(), nullptr);
        EXPECT_NE(v->getComponent<kit::TrafficDriver>(), nullptr);
        EXPECT_NE(v->getComponent<VehicleAssets>(), nullptr) << "built from its model";
        // Each prefab is one kind or the other, and the flag for removal after use sits on
        // whichever component it has.
        const auto* car = v->getComponent<CarComponents>();
        const auto* bike = v->getComponent<BikeComponents>();
        ASSERT_TRUE(car != nullptr || bike != nullptr);
        EXPECT_TRUE(car != nullptr ? car->DestroyedAfterUSe : bike->DestroyedAfterUSe);
    }
    // The police call's car is the chasing model, not a placeholder box.
    const auto police = engine::Resources::load<engine::Prefab>("PoliceCarPim");
    ASSERT_NE(police, nullptr);
    engine::GameObject* chaser = engine::instantiate(*police, {0.0f, 0.0f, 5100.0f});
    ASSERT_NE(chaser, nullptr);
    EXPECT_EQ(chaser->tag(), "PoliceCarPim");
    EXPECT_NE(chaser->getComponent<kit::CarController>(), nullptr);
    EXPECT_NE(chaser->getComponent<kit::TrafficDriver>()->player.get(), nullptr) << "it knows whom to chase";
    EXPECT_FALSE(chaser->getComponent<CarComponents>()->DestroyedAfterUSe) << "not the spawner's";
}

TEST(TrafficGameplay, CityTrafficOfCarsAndBikesStaysOnItsWheels) {
    engine::Runtime runtime;
    // Set before the load, so that picks made while the scene starts already follow the seed.
    engine::Random::initState(22); // the spawner's picks, whatever ran before in this process
    loadGameplay(runtime);
    int seen = 0;
    int bikes = 0;
    for (int second = 0; second < 30; ++second) {
        runtime.runFor(1.0f, kFrame);
        for (const kit::AIVehicle* v : engine::findObjectsOfType<kit::AIVehicle>()) {
            if (v->status != kit::VehicleStatus::AI && v->status != kit::VehicleStatus::PoliceCar) {
                continue;
            }
            // Counts sightings, not vehicles: one that stays for ten seconds adds about ten.
            ++seen;
            const bool bike = v->getComponent<BikeComponents>() != nullptr;
            bikes += bike ? 1 : 0;
            // A bike leans up to about 45 degrees into a turn; lower than 60 it has fallen.
            const float minUp = bike ? 0.5f : 0.8f;
            // up().y is the cosine of the lean: 0.5 is 60 degrees for a bike, 0.8 about 37 degrees
            // for a car.
            EXPECT_GT(v->transform().up().y, minUp) << v->gameObject().name() << " tipped over at " << second
                                                    << " s, " << v->speedKmh() << " km/h";
        }
    }
    EXPECT_GT(seen, 0);
    EXPECT_GT(bikes, 0) << "bikes are part of the traffic";
}

TEST(TrafficGameplay, TouchControlsShowWhileDrivingInTouchModeAndDriveTheGameControl) {
    engine::Runtime runtime;
    loadGameplay(runtime);
    runtime.runFor(0.2f, kFrame);
    kit::GameControl* control = kit::GameControl::instance.get();
    ASSERT_NE(control, nullptr);
    engine::GameObject* touch = control->touchControls.get();
    ASSERT_NE(touch, nullptr);
    EXPECT_NE(control->getInPrompt.get(), nullptr);
    EXPECT_FALSE(touch->activeSelf());

    // The panel follows the mode and the driving flag in a later frame, so a little time runs
    // before each check.
    control->controlMode = kit::GameControl::ControlMode::touch;
    kit::GameControl::driving = true;
    runtime.runFor(0.1f, kFrame);
    EXPECT_TRUE(touch->activeSelf()) << "touch mode, driving";

    // Looks among the direct children only. When the name is missing it records the failure and
    // returns the panel itself, since ADD_FAILURE does not stop the test and the callers use the
    // pointer at once.
    const auto part = [&](std::string_view name) {
        for (engine::Transform* c : touch->transform().children()) {
            if (c->gameObject().name() == name) {
                return &c->gameObject();
            }
        }
        ADD_FAILURE() << "no " << name;
        return touch;
    };
    engine::PointerEventData press;
    auto* gas = part("GasPedal")->getComponent<engine::EventTrigger>();
    ASSERT_NE(gas, nullptr);
    gas->onPointerDown(press);
    EXPECT_FLOAT_EQ(control->touchThrottle, 1.0f);
    gas->onPointerUp(press);
    EXPECT_FLOAT_EQ(control->touchThrottle, 0.0f);
    part("BrakePedal")->getComponent<engine::EventTrigger>()->onPointerDown(press);
    EXPECT_FLOAT_EQ(control->touchBrake, 1.0f);

    engine::GameObject* steer = part("SteerSlider");
    // Setting the value stands for dragging the handle; letting go is a separate event on the same
    // object, and it brings touchSteer back to 0.
    steer->getComponent<engine::Slider>()->setValue(-0.6f);
    EXPECT_FLOAT_EQ(control->touchSteer, -0.6f);
    steer->getComponent<engine::EventTrigger>()->onPointerUp(press);
    EXPECT_FLOAT_EQ(control->touchSteer, 0.0f) << "the slider centres when let go";

    // driving is static and outlives this runtime, so clearing it also leaves it off for the tests
    // that follow.
    kit::GameControl::driving = false;
    runtime.runFor(0.1f, kFrame);
    EXPECT_FALSE(touch->activeSelf()) << "hidden on foot";
}

} // namespace
} // namespace kex
