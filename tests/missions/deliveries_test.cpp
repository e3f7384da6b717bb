/*
 * Tests the carrying missions on small hand-built scenes: a box by bike, an agent by car, the bike
 * run and cash pick-ups. A common fixture supplies a cleared profile, a mission manager with its
 * completion screen and a HUD, and the derived fixtures add a vehicle or player with the points it
 * needs. Most tests call the carrier's methods or its trigger handler directly to fix the order of
 * events, while the carrier trigger and money tests let physics find the overlaps. Since
 * components start when a frame runs, the fixtures step the runtime once their objects are wired.
 */
#include "kits/vehicles/ai_vehicle.hpp"

#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_configuration.hpp"
#include "missions/agent_pick.hpp"
#include "missions/bike_pick_drop.hpp"
#include "missions/box_delivery.hpp"
#include "missions/carrier_trigger.hpp"
#include "missions/mission_point.hpp"
#include "missions/money_collect.hpp"
#include "missions/pick_agent.hpp"
#include "missions/pickup_box.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/text.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/car_components.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector3;

// One frame at 60 per second. Timed checks stay about 0.1 s, or six frames, away from the expected
// moment, so rounding in the summed frame times does not decide them.
constexpr float kFrame = 1.0f / 60.0f;

// Null counts as hidden, and an object that is itself active still counts as hidden under an
// inactive parent.
bool shown(const GameObject* go) {
    return go != nullptr && go->activeInHierarchy();
}

// The parent is set before the position, so p is a world position even for a child. A pick point
// given at height 1.2 under a holder at height 1 ends up 0.2 above that holder.
GameObject& at(const std::string& name, const Vector3& p, GameObject* parent = nullptr) {
    GameObject& go = GameObject::create(name);
    if (parent != nullptr) {
        go.transform().setParent(&parent->transform(), false);
    }
    go.transform().setPosition(p);
    return go;
}

/// A fresh profile, a controller that can complete a mission, and a HUD with its cash text.
class DeliveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        // A fixed seed makes the random choices the same in each run, so a failure can be
        // repeated.
        engine::Random::initState(7);
        manager = &GameObject::create("GameManager").addComponent<CustomGameManager>();
        congratulation = &GameObject::create("CongratulationScreen");
        // The screen has to start hidden, because completed() takes its visibility as the sign
        // that a mission has ended.
        congratulation->setActive(false);
        manager->CongratulationScreen = congratulation;
        manager->MissionCash.assign(CustomGameManager::kMissionCount, 100);
        GameObject& hudObject = GameObject::create("HUD");
        hud = &hudObject.addComponent<UIGamePlayManager>();
        hud->CashTxt = &GameObject::create("CashTxt").addComponent<engine::Text>();
        // This frame lets the manager and the HUD start before a derived fixture adds its own
        // objects.
        runtime.step(kFrame);
    }
    // The mission number is static and outlives the fixture, so without this reset the 4 set for
    // the bike run would reach the next test.
    void TearDown() override { CustomGameManager::currentMissionNumber = 0; }

    [[nodiscard]] bool completed() const { return shown(congratulation); }

    engine::Runtime runtime;
    CustomGameManager* manager{nullptr};
    GameObject* congratulation{nullptr};
    UIGamePlayManager* hud{nullptr};
};

/// A bike with its box carrier, a box and a delivery of 4 pick-up points and 3 destinations.
class BoxDeliveryTest : public DeliveryTest {
  protected:
    void SetUp() override {
        DeliveryTest::SetUp();
        bike = &at("Bike", {0, 0, 0});
        bike->addComponent<kit::AIVehicle>().status = kit::VehicleStatus::Player;
        bikeState = &bike->addComponent<BikeComponents>();
        // Set to true on purpose, so that a test can see the start of the bike clear it.
        bikeState->DestroyedAfterUSe = true;
        GameObject& holder = at("BoxHolder", {0, 1, -0.5f}, bike);
        picker = &holder.addComponent<PickupBox>();
        picker->_parent = &holder.transform();
        picker->_pickPoint = &at("PickPoint", {0, 1.2f, -0.6f}, &holder).transform();
        // The drop point hangs on the bike and not on the holder, and it moves with the bike: with
        // the bike at {5, 0, 5} it lies at {6.5, 0, 5}.
        picker->_dropPoint = &at("DropPoint", {1.5f, 0, 0}, bike).transform();
        box = &at("Box", {30, 0, 0});
        box->addComponent<engine::BoxCollider>();
        picker->setBox(box);

        GameObject& deliveryObject = GameObject::create("BoxDelivery");
        // Switched off before the component is added, so that no pick-up point is chosen until a
        // test activates the object, when the lists and the marker are in place.
        deliveryObject.setActive(false);
        delivery = &deliveryObject.addComponent<BoxDelivery>();
        delivery->ParticleEffect = &GameObject::create("Marker").transform();
        // The points lie 10 units apart, and the destinations lie on the other side at z -80. No
        // two share a position, so comparing the marker's position is enough to tell which point
        // it stands on.
        for (int i = 0; i < 4; ++i) {
            delivery->GettingPoint.emplace_back(
                &at("Get" + std::to_string(i), {10.0f * static_cast<float>(i), 0, 40}).transform());
        }
        for (int i = 0; i < 3; ++i) {
            delivery->RandomPoints.emplace_back(
                &at("Dest" + std::to_string(i), {10.0f * static_cast<float>(i), 0, -80}).transform());
        }
        // The link is needed in both directions: a pick reported to the picker makes the delivery
        // choose a destination, and the delivery hands that destination back to the picker.
        delivery->Picker = picker;
        picker->Delivery = delivery;
        runtime.step(kFrame);
    }

    // Returns the points that are shown, in list order, and skips empty references. The tests use
    // the size of the result to prove that exactly one point, or none, is visible.
    static std::vector<engine::Transform*>
    visible(const std::vector<engine::Ref<engine::Transform>>& points) {
        std::vector<engine::Transform*> out;
        for (const auto& p : points) {
            if (p && p->gameObject().activeInHierarchy()) {
                out.push_back(p.get());
            }
        }
        return out;
    }
    [[nodiscard]] Vector3 marker() const { return delivery->ParticleEffect->position(); }

    GameObject* bike{nullptr};
    BikeComponents* bikeState{nullptr};
    PickupBox* picker{nullptr};
    GameObject* box{nullptr};
    BoxDelivery* delivery{nullptr};
};

TEST_F(BoxDeliveryTest, OnePickUpPointThenOneDestinationWithTheMarkerOnEach) {
    EXPECT_FALSE(bikeState->DestroyedAfterUSe) << "cleared when the bike starts";
    std::vector<int> pickUpsSeen(4, 0);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // Switching off and on again makes the delivery choose afresh. From the second round on
        // this also has to hide the destination left over from the round before, which the check
        // for an empty list below relies on.
        delivery->gameObject().setActive(false);
        delivery->gameObject().setActive(true);
        const auto pickUps = visible(delivery->GettingPoint);
        ASSERT_EQ(pickUps.size(), 1u);
        EXPECT_TRUE(visible(delivery->RandomPoints).empty());
        EXPECT_EQ(pickUps.front(), delivery->GetPoint.get());
        EXPECT_EQ(pickUps.front(),
                  delivery->GettingPoint[static_cast<std::size_t>(delivery->SelectedIndexGetting)].get());
        EXPECT_EQ(marker(), pickUps.front()->position());
        // Counts by index how often each point was chosen; the index has just been checked against
        // the shown point, so it is within the list.
        ++pickUpsSeen[static_cast<std::size_t>(delivery->SelectedIndexGetting)];

        picker->PickedItem();
        const auto destinations = visible(delivery->RandomPoints);
        ASSERT_EQ(destinations.size(), 1u);
        EXPECT_EQ(destinations.front(), delivery->DestinationPoint.get());
        EXPECT_EQ(picker->DestinationPoint.get(), &destinations.front()->gameObject());
        EXPECT_EQ(marker(), destinations.front()->position()) << "the marker moves on to the destination";
    }
    int distinct = 0;
    for (int n : pickUpsSeen) {
        distinct += n > 0 ? 1 : 0;
    }
    // Two different points in twelve rounds are enough to rule out a fixed choice. Asking for all
    // four would tie the test to the sequence that the seed happens to give.
    EXPECT_GE(distinct, 2) << "the pick-up point is chosen at random";
    EXPECT_EQ(box->transform().parent(), picker->_parent.get());
    EXPECT_EQ(box->transform().position(), picker->_pickPoint->position());
    EXPECT_FALSE(box->getComponent<engine::BoxCollider>()->enabled()) << "a carried box hits nothing";
}

TEST_F(BoxDeliveryTest, TheDroppedBoxIsPutDownAndGoesFiveSecondsLater) {
    delivery->gameObject().setActive(true);
    picker->PickedItem();
    // Moving the bike after the pick shows that the box is put down at the drop point's present
    // place, not at the place it had when the box was taken.
    bike->transform().setPosition({5, 0, 5});
    picker->DropedItem();
    EXPECT_EQ(box->transform().parent(), nullptr);
    EXPECT_EQ(box->transform().position(), picker->_dropPoint->position());
    EXPECT_TRUE(box->getComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(bikeState->DestroyedAfterUSe);
    // The reference turns false once the object is destroyed, which the plain pointer in the
    // fixture cannot show.
    engine::Ref<GameObject> dropped = box;
    // 4.9 s and then 0.2 s more bracket the five seconds: the box must still exist at 4.9 and be
    // gone at 5.1.
    runtime.runFor(4.9f, kFrame);
    EXPECT_TRUE(dropped);
    runtime.runFor(0.2f, kFrame);
    EXPECT_FALSE(dropped);
    picker->DropedItem(); // no load any more: nothing happens
    picker->FailedToDeliver();
}

TEST_F(BoxDeliveryTest, AFailedDeliveryKeepsTheBoxTurnAndMarksTheBike) {
    delivery->gameObject().setActive(true);
    picker->PickedItem();
    // The box hangs on the bike, so this quarter turn gives it a rotation other than the neutral
    // one. A drop that reset the rotation would then fail the comparison with the value recorded
    // here.
    bike->transform().setRotation(engine::Quaternion::euler(0, 90, 0));
    const engine::Quaternion held = box->transform().rotation();
    picker->FailedToDeliver();
    EXPECT_EQ(box->transform().parent(), nullptr);
    EXPECT_EQ(box->transform().position(), picker->_dropPoint->position());
    EXPECT_EQ(box->transform().rotation(), held);
    EXPECT_TRUE(bikeState->DestroyedAfterUSe);
}

TEST_F(BoxDeliveryTest, EmptyCandidateListsChooseNothingWithOneWarningEach) {
    delivery->GettingPoint.clear();
    delivery->RandomPoints.clear();
    // The capture keeps adding up until the end of the test, so a count of 1 and later 2 means one
    // warning for each empty list.
    engine::LogCapture log;
    delivery->gameObject().setActive(true);
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
    // An index of -1 stands for no choice, so it must not be used to index the list.
    EXPECT_EQ(delivery->SelectedIndexGetting, -1);
    EXPECT_FALSE(delivery->GetPoint);
    picker->PickedItem();
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 2u);
    EXPECT_EQ(delivery->SelectedIndex, -1);
    EXPECT_FALSE(picker->DestinationPoint) << "no destination to aim at";
}

/// A car with its agent carrier on a trigger child, the agent 8 units off on its spot, and a
/// destination marker.
class AgentTest : public DeliveryTest {
  protected:
    void SetUp() override {
        DeliveryTest::SetUp();
        car = &at("Car", {0, 0, 0});
        car->addComponent<kit::AIVehicle>().status = kit::VehicleStatus::Player;
        carState = &car->addComponent<CarComponents>();
        carState->DestroyedAfterUSe = true;
        // The carrier sits on a child of the car, while the flag it changes is on the car itself.
        GameObject& reach = at("AgentReach", {0, 0, 0}, car);
        carrier = &reach.addComponent<PickAgent>();
        // The seat is both the parent of the sitting agent and the target of its walk. The agent
        // is finally placed on the separate point 0.3 above it.
        carrier->_parent = &at("Seat", {0.4f, 0.5f, 0}, car).transform();
        carrier->_pickPoint = &at("SitPoint", {0.4f, 0.8f, 0}, car).transform();
        carrier->_dropPoint = &at("DropPoint", {3, 0, 0}, car).transform();
        destination = &at("Destination", {0, 0, 100});
        destination->setTag("DestinationPoint");
        destination->addComponent<engine::SphereCollider>().setIsTrigger(true);
        carrier->DestinationPoint = destination;

        // With the seat at x 0.4 and the same height and depth, 8.4 makes the distance exactly 8
        // along one axis. The spot is the trigger that gets touched; the agent who walks is
        // another object at the same place.
        spot = &at("AgentSpot", {8.4f, 0.5f, 0});
        spot->setTag("Agent");
        spot->addComponent<engine::BoxCollider>().setIsTrigger(true);
        agentObject = &at("Agent", {8.4f, 0.5f, 0});
        agent = &agentObject->addComponent<AgentPick>();
        runtime.step(kFrame);
    }

    // Measures to the seat and not to the sit point, because the seat is what the two-unit limit
    // refers to.
    [[nodiscard]] float toSeat() const {
        return Vector3::distance(agentObject->transform().position(), carrier->_parent->position());
    }

    GameObject* car{nullptr};
    CarComponents* carState{nullptr};
    PickAgent* carrier{nullptr};
    GameObject* destination{nullptr};
    GameObject* spot{nullptr};
    GameObject* agentObject{nullptr};
    AgentPick* agent{nullptr};
};

TEST_F(AgentTest, TheAgentWalksAtOneUnitASecondAndSitsWithinTwo) {
    EXPECT_FALSE(carState->DestroyedAfterUSe);
    EXPECT_FALSE(shown(destination)) << "hidden until the agent is picked";
    carrier->PickedItem();
    EXPECT_FALSE(agent->walking()) << "nothing touched yet: nothing to pick";
    // The touch is reported by hand, so the test decides that it comes after the first, useless
    // pick.
    carrier->onTriggerEnter(*spot->getComponent<engine::BoxCollider>());
    carrier->PickedItem();
    EXPECT_TRUE(shown(destination));
    EXPECT_FALSE(spot->getComponent<engine::BoxCollider>()->enabled());
    EXPECT_NEAR(toSeat(), 8.0f, 1e-4f);
    runtime.runFor(1.0f, kFrame);
    EXPECT_NEAR(toSeat(), 7.0f, 0.05f) << "1 unit per second";
    EXPECT_TRUE(agent->walking());
    // After 5.9 s in all the distance is 8 - 5.9 = 2.1, just outside the limit of 2. The next 0.2
    // s brings it to about 1.9, and the agent sits.
    runtime.runFor(4.9f, kFrame);
    EXPECT_NEAR(toSeat(), 2.1f, 0.05f);
    EXPECT_FALSE(agent->sitting());
    runtime.runFor(0.2f, kFrame);
    EXPECT_TRUE(agent->sitting());
    EXPECT_FALSE(agent->walking());
    EXPECT_EQ(agentObject->transform().parent(), carrier->_parent.get());
    EXPECT_EQ(agentObject->transform().position(), carrier->_pickPoint->position());
    // A jump of 50 units in one go would leave behind an agent that merely walks after the car, so
    // a match proves that it is attached.
    car->transform().setPosition({0, 0, 50});
    runtime.step(kFrame);
    EXPECT_EQ(agentObject->transform().position(), carrier->_pickPoint->position()) << "rides along";
}

TEST_F(AgentTest, TheDropStandsTheAgentOutAndTheTouchedMarkerHidesFiveSecondsLater) {
    carrier->onTriggerEnter(*spot->getComponent<engine::BoxCollider>());
    carrier->PickedItem();
    // The walk from 8 units to the limit of 2 takes 6 s, so after 7 s the agent surely sits.
    runtime.runFor(7.0f, kFrame);
    ASSERT_TRUE(agent->sitting());
    car->transform().setPosition({0, 0, 100});
    // The marker has to be touched before the drop, because the carrier hides the marker it
    // remembers from this touch.
    carrier->onTriggerEnter(*destination->getComponent<engine::SphereCollider>());
    EXPECT_EQ(carrier->touchedDestination(), destination);
    engine::LogCapture log;
    carrier->DropedItem();
    EXPECT_EQ(log.count("DropPoint"), 1) << "the stand point's name";
    EXPECT_EQ(agentObject->transform().parent(), nullptr);
    EXPECT_EQ(agentObject->transform().position(), carrier->_dropPoint->position());
    EXPECT_TRUE(carState->DestroyedAfterUSe);
    engine::Ref<GameObject> agentRef = agentObject;
    runtime.runFor(1.0f, kFrame);
    EXPECT_EQ(agentObject->transform().position(), carrier->_dropPoint->position()) << "not pulled back in";
    // Together with the second already run this makes 4.9 s since the drop, so agent and marker
    // must both still be there; 0.2 s later both are past the five seconds.
    runtime.runFor(3.9f, kFrame);
    EXPECT_TRUE(agentRef);
    EXPECT_TRUE(shown(destination));
    runtime.runFor(0.2f, kFrame);
    EXPECT_FALSE(agentRef) << "the agent goes 5 s after the drop";
    EXPECT_FALSE(shown(destination)) << "and the marker hides";
}

TEST_F(AgentTest, AFailedDeliveryLeavesTheAgentWhereItWasDropped) {
    carrier->onTriggerEnter(*spot->getComponent<engine::BoxCollider>());
    carrier->PickedItem();
    runtime.runFor(7.0f, kFrame);
    ASSERT_TRUE(agent->sitting());
    carrier->FailedToDeliver();
    const Vector3 dropped = agentObject->transform().position();
    EXPECT_EQ(dropped, carrier->_dropPoint->position());
    // An agent still attached would jump along with the car, and one still walking would drift
    // toward the seat. An unchanged position after 2 s rules out both.
    car->transform().setPosition({0, 0, 40});
    runtime.runFor(2.0f, kFrame);
    EXPECT_EQ(agentObject->transform().parent(), nullptr);
    EXPECT_EQ(agentObject->transform().position(), dropped) << "no walk target pulls it back to the seat";
    EXPECT_FALSE(agent->walking());
    EXPECT_FALSE(agent->sitting());
    EXPECT_TRUE(carState->DestroyedAfterUSe);
}

TEST_F(AgentTest, WithNoAgentInTheScenePickAndDropDoNothingWithOneWarning) {
    engine::Object::destroy(*agentObject);
    // The frame lets the destruction take effect before the carrier is asked to find an agent.
    runtime.step(kFrame);
    carrier->onTriggerEnter(*spot->getComponent<engine::BoxCollider>());
    engine::LogCapture log;
    carrier->PickedItem();
    carrier->DropedItem();
    carrier->PickedItem();
    // Three calls share one warning, so a repeated pick does not fill the log.
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(shown(destination));
    // The touched spot must not be attached to the car in place of the agent.
    EXPECT_EQ(spot->transform().parent(), nullptr);
    EXPECT_FALSE(carState->DestroyedAfterUSe);
}

/// The bike run: a registered mission point of variant 4 with its pick-up, drop point and load.
class BikeRunTest : public DeliveryTest {
  protected:
    void SetUp() override {
        DeliveryTest::SetUp();
        // The instance is static. It is emptied before and after each test so that a bike run does
        // not find the point of an earlier one.
        MissionPoint::instance.reset();
        bike = &at("Bike", {0, 0, 0});
        vehicle = &bike->addComponent<kit::AIVehicle>();
        vehicle->status = kit::VehicleStatus::Player;
        // This is the state before the pick: the pick-up is shown, the drop and the load are
        // hidden.
        pick = &tagged("Pick", "pick", true);
        drop = &tagged("Drop", "drop", false);
        load = &tagged("Load", "Untagged", false);
        CustomGameManager::currentMissionNumber = 4;
    }
    void TearDown() override {
        MissionPoint::instance.reset();
        DeliveryTest::TearDown();
    }
    // The object is switched on or off last, once its tag and its trigger are in place.
    static GameObject& tagged(const std::string& name, const std::string& tag, bool active) {
        GameObject& go = GameObject::create(name);
        go.setTag(tag);
        go.addComponent<engine::SphereCollider>().setIsTrigger(true);
        go.setActive(active);
        return go;
    }
    // Call this before addRun(). The frame at the end registers the point, and the run takes its
    // three objects from the registered point.
    void registerPoint(int levelNo) {
        auto& point = GameObject::create("MissionPoint").addComponent<MissionPoint>();
        point.levelNo = levelNo;
        point.pickForBike = pick;
        point.dropForBike = drop;
        point.pickedObj = load;
        runtime.step(kFrame);
    }
    // The frame lets the run start and look up its points, so the returned run is ready to be
    // touched.
    BikePickDrop& addRun() {
        auto& run = bike->addComponent<BikePickDrop>();
        runtime.step(kFrame);
        return run;
    }
    static engine::Collider& trigger(GameObject* go) { return *go->getComponent<engine::SphereCollider>(); }

    GameObject* bike{nullptr};
    kit::AIVehicle* vehicle{nullptr};
    GameObject* pick{nullptr};
    GameObject* drop{nullptr};
    GameObject* load{nullptr};
};

TEST_F(BikeRunTest, PickShowsTheDropAndTheLoadOnlyForThePlayersBike) {
    registerPoint(BikePickDrop::kBikeLevel);
    BikePickDrop& run = addRun();
    // The same trigger is entered twice and only the status differs, so the status alone explains
    // the different outcome.
    vehicle->status = kit::VehicleStatus::AI;
    run.onTriggerEnter(trigger(pick));
    EXPECT_TRUE(shown(pick)) << "a traffic rider picks nothing";
    vehicle->status = kit::VehicleStatus::Player;
    run.onTriggerEnter(trigger(pick));
    EXPECT_FALSE(shown(pick));
    EXPECT_TRUE(shown(drop));
    EXPECT_TRUE(shown(load));
    EXPECT_FALSE(completed());
    run.onTriggerEnter(trigger(drop));
    EXPECT_TRUE(completed());
}

TEST_F(BikeRunTest, TouchingDropBeforePickCompletes) {
    registerPoint(BikePickDrop::kBikeLevel);
    BikePickDrop& run = addRun();
    // The drop is shown by hand here, since the pick that would show it has not been touched.
    drop->setActive(true);
    run.onTriggerEnter(trigger(drop));
    EXPECT_TRUE(completed());
    // The pick-up is still shown, which proves that the run completed without it.
    EXPECT_TRUE(shown(pick));
}

TEST_F(BikeRunTest, WithoutTheBikeRunsPointThePointsStayEmpty) {
    // The first round has no mission point at all. The second has one with the same three objects
    // but level 2, so the run must go by the level and not by the mere presence of a point.
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another);
        if (another) {
            registerPoint(2);
        }
        // Shown again in each round, so that both rounds start from the same state.
        pick->setActive(true);
        BikePickDrop& run = addRun();
        EXPECT_EQ(run.pickPointObject(), nullptr);
        EXPECT_EQ(run.dropPointObject(), nullptr);
        EXPECT_EQ(run.carriedObject(), nullptr);
        run.onTriggerEnter(trigger(pick));
        EXPECT_FALSE(shown(drop)) << "pick shows nothing";
        EXPECT_FALSE(shown(load));
        // The run is removed so that the next round tests a newly started one on the same bike.
        engine::Object::destroy(run);
    }
}

/// Real physics steps: a fixed trigger with a carrier binding, and a box-carrying bike body moved
/// through it at a chosen speed.
class CarrierTriggerTest : public BoxDeliveryTest {
  protected:
    void SetUp() override {
        BoxDeliveryTest::SetUp();
        // Activating the delivery makes it choose a pick-up point, as it would be during a
        // mission.
        delivery->gameObject().setActive(true);
        place = &at("PickHere", {0, 0, 20});
        place->addComponent<engine::SphereCollider>().setIsTrigger(true);
        // The sphere at z 20 with radius 4 covers z 16 to 24 along the bike's path.
        place->getComponent<engine::SphereCollider>()->setRadius(4.0f);
        binding = &place->addComponent<CarrierTrigger>();
        bike->addComponent<engine::BoxCollider>().setSize({0.4f, 0.7f, 1.8f});
        // A second collider on the same body makes the trigger see two overlaps from one vehicle,
        // which must still count as one visit.
        GameObject& fender = at("Fender", {0, 0, 1.0f}, bike);
        fender.addComponent<engine::BoxCollider>().setSize({0.3f, 0.2f, 0.4f});
        body = &bike->addComponent<engine::Rigidbody>();
        // There is no ground in this scene, so gravity would pull the bike down out of the
        // trigger.
        body->setUseGravity(false);
        runtime.step(kFrame);
    }
    /// Runs frames with the bike held at a velocity along +z.
    void ride(float speedMps, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            // Set again before each step, so that nothing met on the way can change the speed
            // under test.
            body->setVelocity({0, 0, speedMps});
            runtime.step(kFrame);
        }
    }
    [[nodiscard]] bool picked() const { return box->transform().parent() == picker->_parent.get(); }

    GameObject* place{nullptr};
    CarrierTrigger* binding{nullptr};
    engine::Rigidbody* body{nullptr};
};

TEST_F(CarrierTriggerTest, ActsOnceOnTheFirstStepThePlayersVehicleIsInsideAndSlow) {
    struct Case {
        kit::VehicleStatus status;
        float speedMps;
        bool picks;
        const char* why;
    };
    // The order matters: the case that picks comes last, because the binding acts once and the box
    // then stays on the bike.
    const Case cases[] = {
        {kit::VehicleStatus::Player, 10.0f, false, "driving through does not pick"},
        {kit::VehicleStatus::AI, 1.0f, false, "a traffic vehicle does not pick"},
        {kit::VehicleStatus::Player, 2.2f, false, "just over 2 m/s is still passing"},
        {kit::VehicleStatus::Player, 1.0f, true, "pulling up picks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bike->getComponent<kit::AIVehicle>()->status = c.status;
        body->setPosition({0, 0, 12});
        runtime.step(kFrame);
        // Each ride covers 16 units whatever its speed, from z 12 to 28, so it enters the sphere
        // and leaves it again. At 10 m/s this takes 1.6 s, at 1 m/s 16 s.
        ride(c.speedMps, 16.0f / c.speedMps);
        EXPECT_EQ(picked(), c.picks);
        EXPECT_EQ(binding->acted(), c.picks);
    }
    // Kept after the one pick; a further pick would draw a destination again and place the marker
    // anew.
    const int destination = delivery->SelectedIndex;
    const Vector3 markerAt = marker();
    ride(0.0f, 1.0f);
    // The bike is set back into the middle of the trigger, slow and with the player's status,
    // which are the conditions that led to the pick.
    body->setPosition({0, 0, 20});
    ride(0.5f, 1.0f);
    EXPECT_EQ(delivery->SelectedIndex, destination) << "acts once, though two colliders stay inside";
    EXPECT_EQ(marker(), markerAt);
}

TEST_F(CarrierTriggerTest, WaitsForSomethingToCarry) {
    // The bike stands inside and still, so the load is the one condition that is not met.
    picker->setBox(nullptr);
    body->setPosition({0, 0, 20});
    ride(0.0f, 0.5f);
    EXPECT_FALSE(binding->acted()) << "no load: the place stays armed";
    picker->setBox(box);
    // The bike has not left the trigger in between, so the binding must keep checking while a
    // vehicle stays inside and not just when it enters.
    ride(0.0f, 0.1f);
    EXPECT_TRUE(binding->acted());
    EXPECT_TRUE(picked());
}

/// Real physics steps: the player on foot with two colliders, walked into cash pick-ups.
class MoneyTest : public DeliveryTest {
  protected:
    void SetUp() override {
        DeliveryTest::SetUp();
        player = &at("Player", {0, 1, -5});
        player->setTag("Player");
        player->addComponent<engine::CapsuleCollider>();
        // The feet are a child with their own collider and the same tag, so one step can report
        // the player twice to the same pick-up.
        GameObject& feet = at("Feet", {0, 0.2f, -5}, player);
        feet.setTag("Player");
        feet.addComponent<engine::BoxCollider>();
        auto& body = player->addComponent<engine::Rigidbody>();
        // A kinematic body stays where the test puts it and is not moved by gravity or contact.
        body.setIsKinematic(true);
        for (int i = 0; i < 2; ++i) {
            // The pick-ups lie 10 units apart, so the player touches one at a time.
            GameObject& cash = at("Cash" + std::to_string(i), {0, 1, 10.0f * static_cast<float>(i)});
            cash.addComponent<engine::SphereCollider>().setIsTrigger(true);
            money.push_back(&cash.addComponent<MoneyCollect>());
        }
        runtime.step(kFrame);
    }
    // Reads the stored amount and not the HUD text, so both can be checked on their own.
    [[nodiscard]] static int cash() {
        return GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey);
    }

    GameObject* player{nullptr};
    std::vector<MoneyCollect*> money;
};

TEST_F(MoneyTest, EachPickUpPaysFortyOnceAlsoWithTwoCollidersInOneStep) {
    const int before = cash();
    player->transform().setPosition({0, 1, 0}); // both colliders inside the first pick-up at once
    runtime.step(kFrame);
    runtime.step(kFrame);
    EXPECT_EQ(cash(), before + MoneyCollect::kCash);
    EXPECT_FALSE(shown(&money[0]->gameObject()));
    EXPECT_EQ(hud->CashTxt->text(), "$ " + std::to_string(before + MoneyCollect::kCash));
    // Stepping out and back in gives a new entry, which would pay again if the pick-up were merely
    // marked as touched for one visit.
    player->transform().setPosition({0, 1, -5});
    runtime.step(kFrame);
    player->transform().setPosition({0, 1, 0});
    runtime.step(kFrame);
    EXPECT_EQ(cash(), before + MoneyCollect::kCash) << "a hidden pick-up pays no more";
    player->transform().setPosition({0, 1, 10});
    runtime.step(kFrame);
    runtime.step(kFrame);
    EXPECT_EQ(cash(), before + 2 * MoneyCollect::kCash) << "the next pick-up pays its own 40";
}

TEST_F(MoneyTest, OnlyThePlayerTakesIt) {
    const int before = cash();
    // The walker stands right in the first pick-up with a collider and a kinematic body like the
    // player's; it differs in not having the Player tag.
    GameObject& other = at("Walker", {0, 1, 0});
    other.addComponent<engine::CapsuleCollider>();
    other.addComponent<engine::Rigidbody>().setIsKinematic(true);
    runtime.step(kFrame);
    runtime.step(kFrame);
    EXPECT_EQ(cash(), before);
    EXPECT_TRUE(shown(&money[0]->gameObject()));
}

} // namespace
} // namespace kex
