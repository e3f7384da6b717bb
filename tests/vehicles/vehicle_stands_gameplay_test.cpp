/*
 * Steps the gameplay scene at a fixed frame rate and checks boarding, flying and leaving two
 * aircraft: a helicopter entered with the F key beside its handle trigger, and a trainer airplane
 * swapped in through PlayerDetect. The fixture loads the scene afresh for each test and looks up
 * the player and its DriveVehicle. The tests place the player by setting its position, send a key
 * or call a method, then run simulated time so the transition can finish before they read any
 * state. Checking sooner would catch a transition half done.
 */
#include "kits/character/third_person_camera.hpp"
#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "ads/ads_manager.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "game/player_graph.hpp"
#include "platform/animation/animator.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/scripted_mediation.hpp"
#include "vehicles/ai_contoller.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/drive_vehicle.hpp"
#include "vehicles/game_ui.hpp"
#include "vehicles/helicopter_controller.hpp"
#include "vehicles/player_detect.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace kex {
namespace {

// A step of 0.02 s, so a run of 0.1 s is about five frames. The climb test's loop of 40 * 50 steps
// counts on this rate to last 40 simulated seconds.
constexpr float kFrame = 1.0f / 50.0f;

/// The free-roaming "Gameplay" scene as the game builds it.
class VehicleStandsGameplay : public ::testing::Test {
  protected:
    // Order matters: the profile is cleared before anything can read it, and the components,
    // scenes and ads manager are in place before the scene loads. A failed ASSERT here makes
    // GoogleTest skip the test body, so the tests can use player and drive without null checks.
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        registerGameComponents();
        addGameScenes(runtime.scenes());
        engine::GameObject::create("AdsManager").addComponent<AdsManager>().setMediation(network);
        // Static state outlives a single test, so it is set again before each load.
        CustomGameManager::currentMissionNumber = 0;
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 1);
        runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
        // About 25 frames for the scene to start up before objects are looked up by name.
        runtime.runFor(0.5f, kFrame);
        player = engine::GameObject::find("Player");
        ASSERT_NE(player, nullptr);
        drive = player->getComponent<DriveVehicle>();
        ASSERT_NE(drive, nullptr);
    }

    // Declared first, so it is built before the other members and destroyed after them. The raw
    // pointers below are borrowed and are never deleted here.
    engine::Runtime runtime;
    std::shared_ptr<test::ScriptedMediation> network = std::make_shared<test::ScriptedMediation>();
    engine::GameObject* player{nullptr};
    DriveVehicle* drive{nullptr};
};

TEST_F(VehicleStandsGameplay, ThePlayerFliesTheArcadeHelicopterAndGetsOut) {
    EXPECT_EQ(player->getComponent<engine::Animator>()->controller(), playerGraph());
    EXPECT_TRUE(drive->characterComponents.myRigidbody);
    EXPECT_TRUE(drive->characterComponents.myCollider);
    EXPECT_TRUE(drive->characterComponents.myThirdPerson_Controller);
    EXPECT_TRUE(drive->characterComponents.myThirdPerson_vController);

    engine::GameObject* heli = engine::GameObject::find("ArcadeHelicopter");
    ASSERT_NE(heli, nullptr);
    // Comparing the returned text, not a bool, makes a failure print what missingPart reported.
    EXPECT_EQ(DriveVehicle::missingPart(*heli), "");
    auto* controller = heli->getComponent<TarnHeli::HelicopterController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->activeControl) << "idle on its pad";
    auto* car = heli->getComponent<CarComponents>();
    // Puts the player 0.4 units from the handle along world X; the ten or so frames that follow
    // let the prompt react.
    player->transform().setPosition(car->handleTrigger.get()->transform().position() +
                                    engine::Vector3{-0.4f, 0.0f, 0.0f});
    runtime.runFor(0.2f, kFrame);
    engine::GameObject* prompt = engine::GameObject::find("GameplayCanvas/GetInPrompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->activeSelf());

    engine::InputSystem& keys = runtime.system<engine::InputSystem>();
    // The key stays down for several frames so that an update sees it, then is released so the
    // later F can count as a new press.
    keys.pressKey(engine::KeyCode::F);
    runtime.runFor(0.1f, kFrame);
    keys.releaseKey(engine::KeyCode::F);
    EXPECT_TRUE(drive->gettingOnHeli);
    // Boarding takes time: the flag above is read while it is under way, the seated state only
    // after these 8 s.
    runtime.runFor(8.0f, kFrame);
    EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit);
    EXPECT_TRUE(controller->activeControl);
    auto* camera = AIContoller::manager->vehicleCamera.get()->getComponent<kit::VehicleCamera>();
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(camera->target.get(), &heli->transform());
    EXPECT_EQ(camera->viewKind, kit::VehicleCamera::ViewKind::helicopter);
    // The follow component and the lens are enabled separately, so both are checked here and again
    // after leaving.
    auto* lens = camera->gameObject().getComponent<engine::Camera>();
    ASSERT_NE(lens, nullptr);
    EXPECT_TRUE(lens->enabled()) << "the window draws the flight through the vehicle camera";

    keys.pressKey(engine::KeyCode::F);
    runtime.runFor(0.1f, kFrame);
    keys.releaseKey(engine::KeyCode::F);
    runtime.runFor(6.0f, kFrame);
    EXPECT_FALSE(drive->gettingOnHeli);
    EXPECT_FALSE(controller->activeControl);
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(lens->enabled());
    // A player still parented to the helicopter would be carried along with it.
    EXPECT_EQ(player->transform().parent(), nullptr);
}

TEST_F(VehicleStandsGameplay, TheHelicopterClimbsToRestBelowItsWorkingHeight) {
    engine::GameObject* heli = engine::GameObject::find("ArcadeHelicopter");
    ASSERT_NE(heli, nullptr);
    auto* controller = heli->getComponent<TarnHeli::HelicopterController>();
    auto* car = heli->getComponent<CarComponents>();
    player->transform().setPosition(car->handleTrigger.get()->transform().position() +
                                    engine::Vector3{-0.4f, 0.0f, 0.0f});
    runtime.runFor(0.2f, kFrame);
    engine::InputSystem& keys = runtime.system<engine::InputSystem>();
    keys.pressKey(engine::KeyCode::F);
    runtime.runFor(0.1f, kFrame);
    keys.releaseKey(engine::KeyCode::F);
    runtime.runFor(8.0f, kFrame);
    ASSERT_TRUE(controller->activeControl);

    // Climb held throughout: full engine force lifts it, and the air's drag lets it come to rest where
    // lift meets its weight, below the working height, instead of shooting far past it.
    keys.pressKey(engine::KeyCode::E);
    // Tracks the highest point, since the final height alone would miss an overshoot that had
    // settled back.
    float peak = 0.0f;
    for (int i = 0; i < 40 * 50; ++i) {
        runtime.step(kFrame);
        peak = std::max(peak, heli->transform().position().y);
    }
    keys.releaseKey(engine::KeyCode::E);
    EXPECT_FLOAT_EQ(controller->EngineForce(), 100.0f);
    EXPECT_LT(peak, controller->EffectiveHeight + 10.0f);
    // Solving 100 x (1 - h/100) = 9.81 gives h = 90.19, so the tolerance accepts heights from 87
    // to 93.
    EXPECT_NEAR(heli->transform().position().y, 90.0f, 3.0f) << "where 100 x (1 - h/100) meets 9.81";
}

TEST_F(VehicleStandsGameplay, TheTrainerStandBoardsAndLeaves) {
    ASSERT_NE(GameUI::instance.get(), nullptr);
    engine::GameObject* button = GameUI::instance->driveAirplaneBtn.get();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->activeSelf());
    auto* detect = engine::findObjectOfType<PlayerDetect>();
    ASSERT_NE(detect, nullptr);
    // Guards the index below; the name check then confirms that slot 1 holds the trainer.
    ASSERT_GE(detect->ActiveObjects.size(), 2u);
    engine::GameObject* trainer = detect->ActiveObjects[1].get();
    ASSERT_NE(trainer, nullptr);
    EXPECT_EQ(trainer->name(), "FlyingTrainer");
    EXPECT_FALSE(trainer->activeSelf());

    player->transform().setPosition(detect->transform().position() + engine::Vector3{7.0f, 0.0f, 0.0f});
    runtime.runFor(0.3f, kFrame);
    EXPECT_TRUE(button->activeSelf()) << "beside the airplane the button shows";
    // Called directly, so the button's visibility is tested but not its click.
    detect->DriveAirplane();
    runtime.runFor(3.2f, kFrame);
    EXPECT_TRUE(trainer->activeSelf());
    EXPECT_FALSE(player->activeSelf());
    // Passes if the parked airplane is not found or is inactive; the null test comes first so a
    // missing object is not dereferenced.
    EXPECT_FALSE(engine::GameObject::find("ParkedTrainer") != nullptr &&
                 engine::GameObject::find("ParkedTrainer")->activeSelf());
    detect->GetOffAirplane();
    runtime.runFor(3.2f, kFrame);
    EXPECT_FALSE(trainer->activeSelf());
    EXPECT_TRUE(player->activeSelf());
    const engine::Vector3 d = trainer->transform().position() - detect->transform().position();
    EXPECT_LT(d.magnitude(), 1e-3f) << "the airplane is back at the stand";
}

} // namespace
} // namespace kex
