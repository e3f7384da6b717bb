/*
 * Drives the start and end scripts of the passenger missions by handing colliders straight to
 * their trigger handlers and then stepping a simulated runtime. The fixture builds the manager,
 * both cars and the tagged objects, while the static current mission number selects how a script
 * reacts. Results are read from the panels, the per-mission end objects, the log and the
 * transforms. Some reactions come at once and others a frame or about two seconds later, so the
 * steps between an entry and a check matter.
 */
#include "kits/vehicles/ai_vehicle.hpp"

#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "missions/passenger_scripts.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

/// A controller with nine end objects, the tagged "Parent" (the player's car), "Drop" and "FirstAid",
/// a start trigger and an end trigger, and two cars: the player's and a traffic car.
class PassengerScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is a global instance, so data from an earlier test could still be in it; a
        // failed clear stops the test here.
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        manager = &GameObject::create("GameManager").addComponent<CustomGameManager>();
        manager->ShowHidePanel = &hidden("ShowHidePanel");
        manager->CongratulationScreen = &hidden("CongratulationScreen");
        manager->MissionCash.assign(CustomGameManager::kMissionCount, 100);
        // End objects are added in number order, so the index in the list is the mission number
        // that endShown looks up.
        for (int i = 0; i < CustomGameManager::kMissionCount; ++i) {
            manager->MissionEndObject.emplace_back(&hidden("MissionEnd" + std::to_string(i)));
        }
        parent = &car("PlayerCar", kit::VehicleStatus::Player);
        parent->setTag("Vehicle");
        // The seat is a child of the car, so it moves along: with the car at x = 50 it is at (50,
        // 1, 0).
        GameObject& seat = GameObject::create("Seat");
        seat.setTag("Parent");
        seat.transform().setParent(&parent->transform(), false);
        seat.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
        parent->transform().setPosition({50.0f, 0.0f, 0.0f});
        traffic = &car("Traffic", kit::VehicleStatus::AI);
        drop = &GameObject::create("Drop");
        drop->setTag("Drop");
        drop->transform().setPosition({0.0f, 0.0f, 200.0f});
        firstAid = &GameObject::create("InjuredMan");
        firstAid->setTag("FirstAid");
        GameObject& startObject = GameObject::create("MissionStart");
        start = &startObject.addComponent<MissionStartScript>();
        startObject.addComponent<engine::SphereCollider>().setIsTrigger(true);
        end = &GameObject::create("MissionEnd").addComponent<MissionEndScript>();
        runtime.step(kFrame);
    }
    // The number is static, so without this reset the next test would begin in the mission this
    // one chose.
    void TearDown() override { CustomGameManager::currentMissionNumber = 0; }

    static GameObject& hidden(const std::string& name) {
        GameObject& go = GameObject::create(name);
        go.setActive(false);
        return go;
    }
    static GameObject& car(const std::string& name, kit::VehicleStatus status) {
        GameObject& go = GameObject::create(name);
        go.setTag("Vehicle");
        go.addComponent<kit::AIVehicle>().status = status;
        go.addComponent<engine::SphereCollider>();
        return go;
    }
    static engine::Collider& body(GameObject* go) { return *go->getComponent<engine::SphereCollider>(); }
    // An empty reference counts as not shown, and so does an active object under an inactive
    // parent.
    static bool shown(const engine::Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    bool endShown(int n) const { return shown(manager->MissionEndObject[static_cast<std::size_t>(n)]); }

    engine::Runtime runtime;
    CustomGameManager* manager{nullptr};
    GameObject* parent{nullptr};
    GameObject* traffic{nullptr};
    GameObject* drop{nullptr};
    GameObject* firstAid{nullptr};
    MissionStartScript* start{nullptr};
    MissionEndScript* end{nullptr};
};

TEST_F(PassengerScriptTest, StartTriggerDoesWhatTheRunningMissionNeeds) {
    struct Case {
        int mission;
        const char* line; ///< logged within the first frame, or ""
        bool panel, attached, endShown;
    };
    // The three effects are separate: mission 0 opens the panel, attaches the trigger and shows
    // its end, while mission 2 does the last two and leaves the panel hidden.
    const Case cases[] = {
        {0, "", true, true, true},
        {1, "Do Noting", false, false, false},
        {2, "THIS MISSION IS EXECUTING", false, true, true},
        {5, "Do Noting", false, false, false},
        {8, "", false, false, false}, // no such passenger mission: nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        // An attached trigger hangs on the seat with its collider off, so each case needs a fresh
        // one.
        GameObject& startObject = GameObject::create("MissionStart" + std::to_string(c.mission));
        start = &startObject.addComponent<MissionStartScript>();
        startObject.addComponent<engine::SphereCollider>().setIsTrigger(true);
        manager->ShowHidePanel->setActive(false);
        runtime.step(kFrame);
        CustomGameManager::currentMissionNumber = c.mission;
        engine::LogCapture log;
        // The traffic car enters with the mission already set, so a silent log is due to the car
        // and not to a missing mission.
        start->onTriggerEnter(body(traffic));
        runtime.step(kFrame);
        EXPECT_TRUE(log.texts().empty()) << "a traffic car starts nothing";
        start->onTriggerEnter(body(parent));
        EXPECT_FALSE(endShown(c.mission)) << "the end shows a frame later";
        runtime.step(kFrame);
        runtime.step(kFrame);
        if (*c.line != '\0') {
            EXPECT_EQ(log.count(c.line), 1);
        } else {
            EXPECT_TRUE(log.texts().empty());
        }
        EXPECT_EQ(shown(manager->ShowHidePanel), c.panel);
        EXPECT_EQ(start->transform().parent() == &GameObject::findWithTag("Parent")->transform(), c.attached);
        EXPECT_EQ(start->getComponent<engine::SphereCollider>()->enabled(), !c.attached);
        EXPECT_EQ(endShown(c.mission), c.endShown);
    }
}

TEST_F(PassengerScriptTest, PassengersWalkThenBoardAndTheTriggerHidesItself) {
    CustomGameManager::currentMissionNumber = 3;
    GameObject& girls = GameObject::create("Girls");
    for (int i = 0; i < 2; ++i) {
        GameObject::create("Girl").transform().setParent(&girls.transform(), false);
    }
    girls.transform().setPosition({0.0f, 0.0f, 10.0f});
    start->Girls = &girls;
    engine::LogCapture log;
    start->onTriggerEnter(body(parent));
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u) << "two passengers: no walk animation";
    // Mission 3 shows its end within the call itself, unlike missions 0 and 2 in the table above.
    EXPECT_TRUE(endShown(3));
    EXPECT_TRUE(start->passengersWalking());
    runtime.step(kFrame);
    EXPECT_NEAR(girls.transform().position().z, 9.9f, 1e-4f) << "0.1 a frame";
    // With the frame already stepped this makes about 1.92 s, and the 0.2 s further down makes
    // about 2.12 s, so the two groups of checks bracket a two-second walk.
    runtime.runFor(1.9f, kFrame);
    EXPECT_FALSE(shown(manager->ShowHidePanel));
    EXPECT_EQ(log.count("Mission 3 is Executing"), 0);
    runtime.runFor(0.2f, kFrame);
    EXPECT_TRUE(shown(manager->ShowHidePanel));
    EXPECT_FALSE(start->gameObject().activeSelf());
    EXPECT_EQ(log.count("Mission 3 is Executing"), 1) << "logged after hiding its own object";
}

TEST_F(PassengerScriptTest, EveryEntryAtTheEndCompletesTwoSecondsLater) {
    int madeGirls = 0;
    // The prefab only counts how often it is built. Its lambda holds a local by reference, so it
    // must not run after the test body has ended.
    end->girls = std::make_shared<engine::Prefab>(engine::Prefab{"Girls", [&](GameObject&) { ++madeGirls; }});
    for (int mission : {0, 3}) {
        SCOPED_TRACE(mission);
        CustomGameManager::currentMissionNumber = mission;
        manager->CongratulationScreen->setActive(false);
        end->onTriggerEnter(body(traffic));
        runtime.runFor(2.5f, kFrame);
        EXPECT_FALSE(shown(manager->CongratulationScreen)) << "a passing traffic car completes nothing";
        for (int entry = 0; entry < 2; ++entry) {
            // Hidden before each entry, so that the second showing can only come from the second
            // entry.
            manager->CongratulationScreen->setActive(false);
            end->onTriggerEnter(body(parent));
            EXPECT_TRUE(shown(manager->ShowHidePanel));
            runtime.runFor(1.9f, kFrame);
            EXPECT_FALSE(shown(manager->CongratulationScreen));
            runtime.runFor(0.2f, kFrame);
            EXPECT_TRUE(shown(manager->CongratulationScreen)) << "entry " << entry;
        }
    }
    EXPECT_EQ(firstAid->transform().position(), drop->transform().position()) << "the injured man is dropped";
    EXPECT_EQ(madeGirls, 2) << "mission 3 drops the passengers at each entry";
}

} // namespace
} // namespace kex
