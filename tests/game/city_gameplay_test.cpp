/*
 * Plays the gameplay scene and checks that what stands in it comes from the city's markers. The
 * fixture registers components and scenes and supplies a scripted ad network; play() stores the
 * chosen level in the game's configuration, loads the scene and steps one frame, after which the
 * manager and the map are reached through their static instances. Tests about vehicles and
 * objectives accept the mission first. The last two point the map at a faulty city file before
 * loading and check how the missions fall back.
 */
#include "kits/character/character_mover.hpp"
#include "kits/character/third_person_camera.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/vehicles/ai_vehicle.hpp"

#include "ads/ads_manager.hpp"
#include "frontend/ui_pointer.hpp"
#include "game/base/constants.hpp"
#include "game/base/profile_store.hpp"
#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "missions/check_points_vehicle.hpp"
#include "missions/mission_point.hpp"
#include "missions/target_locator.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "support/scripted_mediation.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

/// The game's "Gameplay" scene built with a chosen city file.
class CityGameplayTest : public ::testing::Test {
  protected:
    // Saved profile data and the static mission number outlive a single test, so both are reset
    // here. The scenes have to be added before play() can look up a build index.
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        registerGameComponents();
        addGameScenes(runtime.scenes());
        // The manager gets the scripted network, so the ads in these tests do not depend on a real
        // service.
        GameObject::create("AdsManager").addComponent<AdsManager>().setMediation(network);
        CustomGameManager::currentMissionNumber = 0;
    }
    // The scene path is static: without this reset, a test that chose a broken file would pass it
    // on to the next one.
    void TearDown() override { CityMap::setScenePath(""); }

    // The level has to be stored before the load, as the scene is built for the level it finds
    // there. Each call loads the scene afresh, so a reference from an earlier call must not be
    // used after it.
    CustomGameManager& play(int level) {
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 0);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, level);
        runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
        runtime.step(kFrame);
        CustomGameManager* manager = CustomGameManager::Instance.get();
        // A fatal ASSERT needs a void function and this one returns a reference, so the check is
        // an EXPECT.
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    engine::Runtime runtime;
    std::shared_ptr<test::ScriptedMediation> network = std::make_shared<test::ScriptedMediation>();
};

TEST_F(CityGameplayTest, TheMissionsStandAtTheCitysMarkers) {
    // The capture begins before play(), so messages logged while the scene is being built are in
    // it.
    engine::LogCapture log;
    CustomGameManager& game = play(5);
    // The streamed message is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty()) << log.texts(engine::LogLevel::Error).front();
    const CityMap* city = CityMap::instance.get();
    ASSERT_NE(city, nullptr) << "the scene loaded the city";
    ASSERT_EQ(game.SpawnPoint.size(), 9u);
    for (int m = 0; m < 9; ++m) {
        const auto i = static_cast<std::size_t>(m);
        ASSERT_TRUE(game.SpawnPoint[i]) << m;
        ASSERT_TRUE(game.MissionObjects[i]) << m;
        // Positions are compared without a tolerance, because they should be taken over from the
        // markers and not settled by physics.
        EXPECT_EQ(game.SpawnPoint[i]->position(), city->spawnPoint(m)->position()) << m;
        EXPECT_EQ(game.MissionObjects[i]->transform().position(),
                  city->marker("MissionRoot", m)->transform().position())
            << m;
        EXPECT_EQ(game.MissionStartObject[i]->transform().position(),
                  city->marker("MissionStart", m)->transform().position())
            << m;
    }
    // The player is a body on its feet: placed on the marker, it stays there standing on the pavement.
    const Vector3 spawn = city->spawnPoint(5)->position();
    // After the single frame in play() the player may be off by less than 1 mm; the 60 frames that
    // follow are one second, after which 2 cm are allowed.
    EXPECT_LT(Vector3::distance(game.Player->transform().position(), spawn), 0.001f)
        << "placed on the marker";
    runtime.runFrames(60, kFrame);
    const Vector3 stood = game.Player->transform().position();
    EXPECT_LT(Vector3::distance(stood, spawn), 0.02f) << "a second later it has not slid or sunk";
    const auto* mover = game.Player->getComponent<kit::CharacterMover>();
    ASSERT_NE(mover, nullptr) << "the player walks as a humanoid";
    EXPECT_TRUE(mover->isGrounded());
    // The ray starts 0.1 m above the feet and is 0.2 m long, so it finds a surface down to 0.1 m
    // below them. The mask admits the ground layer alone and triggers are ignored, so neither a
    // building nor a trigger zone can pass for pavement.
    const auto ground = engine::Physics::raycast(stood + Vector3{0, 0.1f, 0}, {0, -1, 0}, 0.2f,
                                                 engine::LayerMask::bit(CityMap::kGroundLayer),
                                                 engine::QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(ground) << "the city's pavement is right under its feet";
    EXPECT_NEAR(ground->point.y, stood.y, 0.02f);
    EXPECT_EQ(TargetLocator::instance->target.get(), &game.MissionObjects[5]->transform())
        << "the arrow points at the mission's root";

    // The lists are compared index by index, so the run has to keep the city's order as well as
    // its places.
    const MissionPoint* bikeRun = game.MissionObjects[2]->getComponent<MissionPoint>();
    const auto checkpoints = city->markers("Checkpoint", 2);
    ASSERT_EQ(bikeRun->levelCheckPoints.size(), checkpoints.size());
    for (std::size_t c = 0; c < checkpoints.size(); ++c) {
        EXPECT_EQ(bikeRun->levelCheckPoints[c]->transform().position(),
                  checkpoints[c]->transform().position());
    }
    ASSERT_TRUE(game.Vehicles[2]);
    // Set down from a metre above its marker, as traffic is, so that its wheels find the road.
    EXPECT_EQ(game.Vehicles[2]->transform().position(),
              city->marker("MissionVehicle", 2)->transform().position() + Vector3::up());
    EXPECT_FALSE(game.Vehicles[3]) << "the passenger mission's vehicle is the traffic's, as before";
}

TEST_F(CityGameplayTest, LoadedBehindTheMenuThePlayerKeepsItsOwnCamera) {
    // The menu has a "Main Camera" of its own; the gameplay scene built while the menu still runs must
    // take its own, or the player's look goes with the menu and walking turns with the body instead.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 0);
    // These values are stored by hand because play() loads the scene at once, while this test
    // needs the menu to be running during the load.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, 1);
    runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kMainMenu));
    runtime.step(kFrame);
    ASSERT_NE(GameObject::find("Main Camera"), nullptr) << "the menu's camera is up";
    const auto load = runtime.scenes().loadSceneAsync(SceneNames::kGameplay);
    ASSERT_TRUE(load);
    // Waits for the load and for the new manager, at most 600 frames or ten simulated seconds, so
    // a stalled load fails at the asserts below instead of hanging.
    for (int i = 0; i < 600 && (!load->isDone || CustomGameManager::Instance.get() == nullptr); ++i) {
        runtime.step(kFrame);
    }
    runtime.step(kFrame);
    ASSERT_EQ(runtime.scenes().activeScene().name(), SceneNames::kGameplay);
    CustomGameManager* game = CustomGameManager::Instance.get();
    ASSERT_NE(game, nullptr);
    const auto* controller = game->Player->getComponent<kit::ThirdPersonController>();
    ASSERT_NE(controller, nullptr);
    // Had the controller taken the menu's camera, this reference would read as null here, because
    // that camera is gone with its scene.
    GameObject* rig = controller->cameraRig.get();
    ASSERT_NE(rig, nullptr) << "the rig outlives the menu";
    const auto* camera = rig->getComponent<kit::ThirdPersonCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->target.get(), game->Player.get());
    EXPECT_NE(camera->pivot(), nullptr);
}

TEST_F(CityGameplayTest, EachMissionsParkedVehicleStandsOnTheRoadAndOffersItsHandle) {
    struct Case {
        int mission;
        const char* vehicle;
    };
    const Case cases[] = {{0, "MissionVehicle0"}, {2, "MissionVehicle2"}, {3, "PassengerCar"},
                          {4, "PickDropBike"},    {5, "DeliveryBike"},    {6, "AgentCar"}};
    // The scene is loaded again for each mission, so no vehicle carries over from the case before.
    // The 120 frames give the vehicle two seconds to settle on its wheels.
    for (const Case& c : cases) {
        CustomGameManager& game = play(c.mission);
        game.AcceptButton();
        runtime.runFrames(120, kFrame);
        // Missions 0 and 2 bring their own; the city has markers of those names too.
        GameObject* vehicle = c.mission == 0 || c.mission == 2
                                  ? game.Vehicles[static_cast<std::size_t>(c.mission)].get()
                                  : GameObject::find(c.vehicle);
        ASSERT_NE(vehicle, nullptr) << c.vehicle;
        ASSERT_TRUE(vehicle->activeInHierarchy()) << c.vehicle;
        // The two bounds bracket a settled vehicle: below -0.2 m it went through the road, and
        // above 1.5 m it is still hanging or was thrown up.
        EXPECT_GT(vehicle->transform().position().y, -0.2f)
            << c.vehicle << " has not dropped through the road";
        EXPECT_LT(vehicle->transform().position().y, 1.5f) << c.vehicle << " has settled onto it";
        GameObject* handle = nullptr;
        // Looks through the direct children by name, so that a handle with a wrong tag is still
        // found and then reported for its tag.
        for (int i = 0; i < vehicle->childCount(); ++i) {
            if (vehicle->child(i)->name() == "HandleTrigger") {
                handle = vehicle->child(i);
            }
        }
        ASSERT_NE(handle, nullptr) << c.vehicle;
        EXPECT_TRUE(handle->compareTag("HandleTrigger"))
            << c.vehicle << ": the player's entry looks for the tag";
    }
}

TEST_F(CityGameplayTest, TheBikeRunCountsACheckPointTheRiderGoesThrough) {
    // The bike is put onto the checkpoint instead of being driven there, so the test covers the
    // trigger and the count but not the driving.
    CustomGameManager& game = play(2);
    game.AcceptButton();
    runtime.step(kFrame);
    GameObject* bike = game.Vehicles[2].get();
    ASSERT_NE(bike, nullptr);
    auto* run = bike->getComponent<CheckPointsVehicle>();
    auto* vehicle = bike->getComponent<kit::AIVehicle>();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(vehicle, nullptr);
    const MissionPoint* point = game.MissionObjects[2]->getComponent<MissionPoint>();
    ASSERT_FALSE(point->levelCheckPoints.empty());
    GameObject* first = point->levelCheckPoints.front().get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->activeInHierarchy()) << "the run shows its first checkpoint at once";

    // The bike is marked as the player's before it is moved, so that it enters the checkpoint in
    // that state.
    vehicle->status = kit::VehicleStatus::Player;
    bike->transform().setPosition(first->transform().position() + Vector3{0.0f, 0.3f, 0.0f});
    runtime.runFrames(5, kFrame);
    // Five frames at the checkpoint still have to count as one: the comparison is for equality, so
    // a checkpoint counted again in each frame would fail.
    EXPECT_EQ(run->collected(), 1) << "the checkpoint is a place the bike can enter";
    ASSERT_GE(point->levelCheckPoints.size(), 2u);
    EXPECT_TRUE(point->levelCheckPoints[1]->activeInHierarchy()) << "and the next one shows";
}

TEST_F(CityGameplayTest, TheBoxRunShowsOnePickUpPlaceThenOneDestination) {
    CustomGameManager& game = play(5);
    game.AcceptButton();
    runtime.step(kFrame);
    // Counts the children that are active in the hierarchy, so a hidden group gives 0 even when
    // its children are switched on. A missing group fails the check and also gives 0, as the loop
    // tests for null.
    const auto shownChildren = [](const char* name) {
        const GameObject* parent = GameObject::find(name);
        EXPECT_NE(parent, nullptr) << name;
        int shown = 0;
        for (int c = 0; parent != nullptr && c < parent->childCount(); ++c) {
            shown += parent->child(c)->activeInHierarchy() ? 1 : 0;
        }
        return shown;
    };
    EXPECT_EQ(shownChildren("BoxPickUps"), 1) << "the place to fetch the box is its group's shown child";
    // No destination may show while the box is still to be fetched, or the player would have two
    // goals at once.
    EXPECT_EQ(shownChildren("BoxDestinations"), 0);
}

TEST_F(CityGameplayTest, TheHelicopterWaitsOnThePadThePlayerCanWalkTo) {
    play(0);
    const CityMap* city = CityMap::instance.get();
    ASSERT_NE(city, nullptr);
    const std::vector<CityArea> pads = city->parkingSpots("helicopter");
    ASSERT_GE(pads.size(), 2u);
    // The highest pad is taken as the one on the roof, whatever order the city lists them in.
    const auto roof = std::max_element(pads.begin(), pads.end(), [](const CityArea& a, const CityArea& b) {
        return a.position.y < b.position.y;
    });
    ASSERT_GT(roof->position.y, 20.0f) << "one pad stands on a tower with no way up on foot";
    GameObject* heli = GameObject::find("ArcadeHelicopter");
    ASSERT_NE(heli, nullptr);
    const Vector3 at = heli->transform().position();
    EXPECT_LT(at.y, 2.0f) << "on the ground, not on the roof";
    bool onAPad = false;
    for (const CityArea& pad : pads) {
        // The distance is taken in plan alone, since the helicopter's origin need not be at the
        // height of the pad; its height has been checked above.
        onAPad = onAPad || std::hypot(pad.position.x - at.x, pad.position.z - at.z) < 0.5f;
    }
    EXPECT_TRUE(onAPad);
}

TEST_F(CityGameplayTest, AChosenSchemePutsTheChooserAwayAndKeepsTheHelicoptersControls) {
    play(0);
    const std::string controls = "GameplayCanvas/ControllerUI/HeliController";
    GameObject* heli = ui::findPath(runtime, controls);
    GameObject* open = ui::findPath(runtime, controls + "/ControlSchemeButton");
    GameObject* chooser = ui::findPath(runtime, "GameplayCanvas/ControlSchemeChooser");
    GameObject* stick = ui::findPath(runtime, controls + "/HeliJoystickBase");
    GameObject* forward = ui::findPath(runtime, controls + "/ForwardButton");
    // The lookups are asserted together because the loop below uses the objects without further
    // null checks.
    ASSERT_TRUE(heli != nullptr && open != nullptr && chooser != nullptr && stick != nullptr && forward);
    EXPECT_FALSE(chooser->activeSelf());
    struct Case {
        const char* button;
        const char* stored;
        bool stick;
        bool buttons;
    };
    // The joystick scheme shows the stick, the buttons scheme shows the forward button, and tilt
    // shows neither. Each case begins with the controls the last one left, so a control that is
    // not put away fails the next.
    for (const Case& c :
         {Case{"JoystickButton", "joystick", true, false}, Case{"TiltButton", "tilt", false, false},
          Case{"ButtonsButton", "buttons", false, true}}) {
        SCOPED_TRACE(c.button);
        // The click handlers are invoked directly, without a pointer, and the pause is checked
        // before any frame is stepped.
        open->getComponent<engine::Button>()->onClick().invoke();
        EXPECT_TRUE(chooser->activeInHierarchy());
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the chooser pauses";
        GameObject* choice =
            ui::findPath(runtime, "GameplayCanvas/ControlSchemeChooser/" + std::string(c.button));
        ASSERT_NE(choice, nullptr);
        choice->getComponent<engine::Button>()->onClick().invoke();
        runtime.step(kFrame);
        EXPECT_FALSE(chooser->activeSelf()) << "the chooser puts itself away";
        EXPECT_TRUE(heli->activeSelf()) << "and leaves the helicopter's controls";
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(Constants::GetVehicleControl(), c.stored);
        EXPECT_EQ(stick->activeSelf(), c.stick);
        EXPECT_EQ(forward->activeSelf(), c.buttons);
    }
}

TEST_F(CityGameplayTest, AMissingMarkerSkipsItsMissionWithOneSceneError) {
    // The path has to be set before play(), because the city is loaded along with the scene.
    CityMap::setScenePath(std::string(KEX_TEST_DATA_DIR) + "/city/broken_city.gltf");
    engine::LogCapture log;
    CustomGameManager& game = play(4);
    const auto errors = log.texts(engine::LogLevel::Error);
    ASSERT_GE(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Gameplay: the city has no marker \"SpawnPoint4\"; mission 4 is skipped");
    // A second line that names the marker is accepted only if a line saying that SpawnPoint has no
    // entry matches it; with none of those, the count has to be exactly 1.
    EXPECT_EQ(log.countContaining("SpawnPoint4"), 1 + log.countContaining("SpawnPoint has no entry"));
    ASSERT_EQ(game.SpawnPoint.size(), 9u) << "the other missions keep their indices";
    // The skipped mission leaves an empty slot and the list is not closed up, so mission 5 is
    // still at index 5. Its neighbours 3 and 5 are checked below to be filled.
    EXPECT_FALSE(game.SpawnPoint[4]);
    EXPECT_FALSE(game.MissionObjects[4]);
    EXPECT_EQ(game.MissionCash[4], 900) << "rewards stay";
    EXPECT_TRUE(game.SpawnPoint[3]);
    EXPECT_TRUE(game.MissionObjects[5]);
    // A few more frames with the skipped mission selected exercise the per-frame code without its
    // spawn point and objects.
    runtime.runFrames(5, kFrame);
}

TEST_F(CityGameplayTest, AnUnreadableCityLeavesTheMissionsOnALineOverFlatGround) {
    test::TempDir dir("kex-city");
    {
        // The text breaks off where a value is due, so it is not valid JSON. The inner scope
        // closes the stream, which writes the bytes out before the city is loaded.
        std::ofstream damaged(dir / "city.gltf");
        damaged << "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [{\"name\": ";
    }
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {(dir / "missing.gltf").string(), "a missing file"},
        {(dir / "city.gltf").string(), "a damaged file"},
    };
    for (const Case& c : cases) {
        CityMap::setScenePath(c.path);
        engine::LogCapture log;
        CustomGameManager& game = play(4);
        const auto errors = log.texts(engine::LogLevel::Error);
        // One error and no more: the flat ground and the substitute positions have to be complete
        // enough to cause no further errors.
        ASSERT_EQ(errors.size(), 1u) << c.why;
        EXPECT_TRUE(errors[0].starts_with("Gameplay: ")) << errors[0];
        EXPECT_NE(errors[0].find("flat ground plane"), std::string::npos) << errors[0];
        EXPECT_FALSE(CityMap::instance) << c.why;
        EXPECT_NE(engine::findObjectOfType<engine::PlaneCollider>(), nullptr) << c.why;
        ASSERT_EQ(game.SpawnPoint.size(), 9u);
        // Mission 4 is expected at x = 160 on the flat plane, with its root 30 m further on in z.
        EXPECT_EQ(game.Player->transform().position(), (Vector3{160.0f, 0.0f, 0.0f})) << c.why;
        EXPECT_EQ(game.MissionObjects[4]->transform().position(), (Vector3{160.0f, 0.0f, 30.0f})) << c.why;
    }
}

} // namespace
} // namespace kex
