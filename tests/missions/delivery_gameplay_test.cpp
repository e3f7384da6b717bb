/*
 * Plays the carrying missions in the real gameplay scene, from accepting a level to the completion
 * screen. A test first calls play() to load and accept a mission, then drive() to take a vehicle
 * of that scene for the player, and then pullUp() to set it down at the places the mission shows.
 * The frames run during each stop let the scene's own triggers pick, drop and complete. Two
 * further tests compare the mission places with the city's markers and let the walking player
 * collect cash.
 */
#include "kits/vehicles/ai_vehicle.hpp"

#include "game/base/profile_store.hpp"
#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "missions/agent_pick.hpp"
#include "missions/bike_pick_drop.hpp"
#include "missions/box_delivery.hpp"
#include "missions/money_collect.hpp"
#include "missions/passenger_scripts.hpp"
#include "missions/pick_agent.hpp"
#include "missions/pickup_box.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/parked_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// Null counts as hidden, so a false result alone does not prove that the object exists.
bool shown(const GameObject* go) {
    return go != nullptr && go->activeInHierarchy();
}

/// The game's own gameplay scene in mission mode, with the player's vehicle moved by hand: set down,
/// stopped, at the places the missions need.
class DeliveryGameplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        // Components and scenes are registered before a test loads a scene, since the load looks
        // the scene up among those added here.
        registerGameComponents();
        addGameScenes(runtime.scenes());
    }
    // The static mission number would otherwise carry over into the next test.
    void TearDown() override { CustomGameManager::currentMissionNumber = 0; }

    // Mode and level are stored before the scene loads, so that its objects find them when they
    // start. One frame lets them start before the mission is accepted, and another lets the
    // accepted mission take effect. Each call loads the scene again, so references taken from an
    // earlier call must not be used afterwards.
    CustomGameManager& play(int level) {
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 0);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, level);
        runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
        runtime.step(kFrame);
        CustomGameManager& game = *CustomGameManager::Instance;
        game.AcceptButton();
        runtime.step(kFrame);
        return game;
    }

    /// Takes the vehicle as the player's and sets it down, standing, beside a point.
    static kit::AIVehicle& drive(GameObject* vehicle) {
        // A vehicle that was not found and one without the component end in the same exception,
        // which fails the test with a message instead of going on with a null pointer.
        auto* ai = vehicle != nullptr ? vehicle->getComponent<kit::AIVehicle>() : nullptr;
        if (ai == nullptr) {
            throw std::runtime_error("no vehicle to drive");
        }
        ai->status = kit::VehicleStatus::Player;
        return *ai;
    }
    static kit::AIVehicle& drive(const std::string& name) { return drive(GameObject::find(name)); }
    void pullUp(kit::AIVehicle& vehicle, const Vector3& at, float seconds = 0.5f) {
        auto* body = vehicle.getComponent<engine::Rigidbody>();
        // Set down 0.6 above the point, so that the vehicle settles onto its wheels instead of
        // starting inside the road.
        body->setPosition(at + Vector3{0.0f, 0.6f, 0.0f});
        // Speed and spin left from before are cleared, because the pick and the drop expect a
        // vehicle that has pulled up.
        body->setVelocity({});
        body->setAngularVelocity({});
        runtime.runFor(seconds, kFrame);
    }
    [[nodiscard]] bool completed(const CustomGameManager& game) const {
        return game.CongratulationScreen && game.CongratulationScreen->activeInHierarchy();
    }

    engine::Runtime runtime;
};

TEST_F(DeliveryGameplayTest, TheBoxIsPickedAtTheShownPointAndDeliveredToTheShownDestination) {
    CustomGameManager& game = play(5);
    auto* delivery = engine::findObjectOfType<BoxDelivery>();
    ASSERT_NE(delivery, nullptr);
    ASSERT_EQ(delivery->GettingPoint.size(), 4u);
    ASSERT_EQ(delivery->RandomPoints.size(), 3u);
    ASSERT_TRUE(delivery->GetPoint);
    kit::AIVehicle& bike = drive("DeliveryBike");
    auto* carrier = bike.gameObject().getComponentInChildren<PickupBox>();
    ASSERT_NE(carrier, nullptr);
    GameObject* box = carrier->box();
    ASSERT_NE(box, nullptr);

    // The pick-up point is chosen at random, so the test goes to the one the delivery names and
    // not to a fixed place.
    pullUp(bike, delivery->GetPoint->position());
    EXPECT_EQ(box->transform().parent(), carrier->_parent.get()) << "picked on pulling up";
    ASSERT_TRUE(delivery->DestinationPoint);
    // Counts the shown destinations, because a second visible one would leave the player unsure
    // where to go.
    int destinations = 0;
    for (const auto& d : delivery->RandomPoints) {
        destinations += shown(&d->gameObject()) ? 1 : 0;
    }
    EXPECT_EQ(destinations, 1);
    EXPECT_FALSE(completed(game));

    // The stop lasts 2.5 s instead of the default 0.5, which gives the completion screen time to
    // appear after the drop.
    pullUp(bike, delivery->DestinationPoint->position(), 2.5f);
    EXPECT_EQ(box->transform().parent(), nullptr) << "dropped on pulling up";
    EXPECT_TRUE(completed(game));
}

TEST_F(DeliveryGameplayTest, TheAgentIsFetchedByCarAndDroppedAtItsDestination) {
    CustomGameManager& game = play(6);
    auto* agent = engine::findObjectOfType<AgentPick>();
    ASSERT_NE(agent, nullptr);
    GameObject* spot = GameObject::find("AgentSpot");
    ASSERT_NE(spot, nullptr);
    kit::AIVehicle& car = drive("AgentCar");
    auto* carrier = car.gameObject().getComponentInChildren<PickAgent>();
    ASSERT_NE(carrier, nullptr);
    GameObject* destination = carrier->DestinationPoint.get();
    ASSERT_NE(destination, nullptr);
    EXPECT_FALSE(shown(destination));

    // Pulled up with the car's side 2.5 m from the agent.
    pullUp(car, spot->transform().position() + Vector3{-3.0f, 0.0f, 0.0f}, 0.2f);
    EXPECT_EQ(carrier->load(), spot) << "the car's reach has touched the agent";
    EXPECT_TRUE(shown(destination));
    // Both states are accepted, since the agent may already be near enough to sit down at once.
    EXPECT_TRUE(agent->walking() || agent->sitting());
    runtime.runFor(4.0f, kFrame);
    ASSERT_TRUE(agent->sitting());
    EXPECT_EQ(agent->transform().parent(), carrier->_parent.get());

    // This reference shows later that the agent is destroyed; the plain pointer is used only while
    // the agent still exists.
    engine::Ref<GameObject> agentRef = &agent->gameObject();
    pullUp(car, destination->transform().position(), 0.5f);
    EXPECT_EQ(agent->transform().parent(), nullptr) << "stood out";
    EXPECT_LT(Vector3::distance(agent->transform().position(), carrier->_dropPoint->position()), 0.2f)
        << "beside the car, which has settled a little since";
    runtime.runFor(2.0f, kFrame);
    EXPECT_TRUE(completed(game));
    // With the 0.5 s stop and the 2 s before, this makes 5.5 s since the car was set down, enough
    // for the five seconds after which the agent goes and the marker hides.
    runtime.runFor(3.0f, kFrame);
    EXPECT_FALSE(agentRef);
    EXPECT_FALSE(shown(destination));
}

TEST_F(DeliveryGameplayTest, TheBikeTakesItsLoadAndCompletesAtTheDrop) {
    CustomGameManager& game = play(4);
    kit::AIVehicle& bike = drive("PickDropBike");
    auto* run = bike.getComponent<BikePickDrop>();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->pickPointObject(), nullptr) << "the run has mission 4's points";
    EXPECT_TRUE(shown(run->pickPointObject()));
    EXPECT_FALSE(shown(run->dropPointObject()));
    pullUp(bike, run->pickPointObject()->transform().position());
    EXPECT_FALSE(shown(run->pickPointObject()));
    EXPECT_TRUE(shown(run->carriedObject()));
    // This has to hold before going on, because the next line reads the position of the drop
    // point.
    ASSERT_TRUE(shown(run->dropPointObject()));
    pullUp(bike, run->dropPointObject()->transform().position());
    EXPECT_TRUE(completed(game));
}

TEST_F(DeliveryGameplayTest, PassengerRunsEndAwayFromTheirStart) {
    // Both missions run in one test, and each round loads the scene again, so the second does not
    // start from the first one's finished state.
    for (const int mission : {0, 3}) {
        SCOPED_TRACE(mission);
        CustomGameManager& game = play(mission);
        const auto n = static_cast<std::size_t>(mission);
        GameObject* start = game.MissionStartObject[n].get();
        GameObject* end = game.MissionEndObject[n].get();
        ASSERT_TRUE(shown(start));
        // Mission 0 is driven with the first vehicle in the manager's list, mission 3 with a car
        // found by its name.
        kit::AIVehicle& car = drive(mission == 0 ? game.Vehicles[0].get() : GameObject::find("PassengerCar"));
        pullUp(car, start->transform().position(), 2.5f);
        // After the stop the start object hangs on the object tagged Parent, which shows that the
        // passenger has been taken along.
        EXPECT_EQ(start->transform().parent(), &GameObject::findWithTag("Parent")->transform());
        EXPECT_TRUE(shown(end));
        EXPECT_FALSE(completed(game)) << "the end is elsewhere";
        // Only the place changes between the two stops, so the completion must come from reaching
        // the end.
        pullUp(car, end->transform().position(), 2.5f);
        EXPECT_TRUE(completed(game));
    }
}

/// Standing on its marker's spot, its body resting on its wheels above the road (not fallen through).
using kextest::expectParkedOn;

TEST_F(DeliveryGameplayTest, EachCarryingMissionTakesItsPlacesFromItsOwnMarkers) {
    // Collects the positions of one mission's markers of a kind, in the order the map returns
    // them. Callers that need one use at(0), which throws when there is no such marker instead of
    // reading past the end.
    const auto places = [](const char* kind, int mission) {
        std::vector<Vector3> out;
        for (const CityMarker* m : CityMap::instance->markers(kind, mission)) {
            out.push_back(m->transform().position());
        }
        return out;
    };
    {
        SCOPED_TRACE("4: the bike's load");
        play(4);
        ASSERT_TRUE(CityMap::instance);
        auto* run = GameObject::find("PickDropBike")->getComponent<BikePickDrop>();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->pickPointObject()->transform().position(), places("PickupPoint", 4).at(0));
        EXPECT_EQ(run->dropPointObject()->transform().position(), places("DropPoint", 4).at(0));
        // Parked vehicles are set down from just above their spot, so they are looked at once they land.
        runtime.runFrames(120, kFrame);
        expectParkedOn(*GameObject::find("PickDropBike"), *CityMap::instance->marker("MissionVehicle", 4));
    }
    {
        SCOPED_TRACE("5: the box by bike");
        play(5);
        auto* delivery = engine::findObjectOfType<BoxDelivery>(true);
        ASSERT_NE(delivery, nullptr);
        const std::vector<Vector3> picks = places("PickupPoint", 5);
        const std::vector<Vector3> drops = places("DropPoint", 5);
        // The sizes must match before the loops, which run over the markers and use the same index
        // in the delivery's lists.
        ASSERT_EQ(delivery->GettingPoint.size(), picks.size());
        ASSERT_EQ(delivery->RandomPoints.size(), drops.size());
        for (std::size_t i = 0; i < picks.size(); ++i) {
            // Compared index by index, so the order of the points has to follow the order of the
            // markers too.
            EXPECT_EQ(delivery->GettingPoint[i]->position(), picks[i]) << i;
        }
        for (std::size_t i = 0; i < drops.size(); ++i) {
            EXPECT_EQ(delivery->RandomPoints[i]->position(), drops[i]) << i;
        }
    }
    {
        SCOPED_TRACE("6: the agent by car");
        play(6);
        EXPECT_EQ(GameObject::find("AgentSpot")->transform().position(), places("PickupPoint", 6).at(0));
        auto* carrier = GameObject::find("AgentCar")->getComponentInChildren<PickAgent>();
        ASSERT_NE(carrier, nullptr);
        ASSERT_TRUE(carrier->DestinationPoint);
        EXPECT_EQ(carrier->DestinationPoint->transform().position(), places("DropPoint", 6).at(0));
        runtime.runFrames(120, kFrame);
        expectParkedOn(*GameObject::find("AgentCar"), *CityMap::instance->marker("MissionVehicle", 6));
    }
}

TEST_F(DeliveryGameplayTest, CashDroppedInTheCityPaysTheWalkingPlayer) {
    CustomGameManager& game = play(7);
    ASSERT_TRUE(game.fallMoney);
    // The cash is laid 6 units from the player, so it is not collected before the amount is read.
    const Vector3 at = game.Player->transform().position() + Vector3{0.0f, 0.0f, 6.0f};
    GameObject* cash = engine::instantiate(*game.fallMoney, at, engine::Quaternion::identity());
    ASSERT_NE(cash, nullptr);
    EXPECT_NE(cash->getComponent<MoneyCollect>(), nullptr);
    const int before = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey);
    // The player is moved after the amount has been read, so the pay of 40 falls between the two
    // readings.
    game.Player->transform().setPosition(at);
    runtime.runFor(0.2f, kFrame);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey), before + 40);
    EXPECT_FALSE(shown(cash));
}

} // namespace
} // namespace kex
