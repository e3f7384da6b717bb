/*
 * Drives the mission components one by one in a small hand-built world: the offer, checkpoint runs
 * on foot and by car, enemy bases, arrest, drowning, damage and the police call. MissionRunTest
 * supplies the controller, its panels and a tagged player, and VehicleRunTest adds the arrow, a
 * mission point and a car. Most tests call the trigger handlers directly and step the runtime just
 * for start code and delays. Results are read from the shared controller, the stored cash and
 * captured log lines, so cash is compared as a difference taken around the action.
 */
#include "kits/character/third_person_controller.hpp"
#include "kits/minimap/minimap_marker.hpp"
#include "kits/vehicles/ai_vehicle.hpp"

#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_configuration.hpp"
#include "missions/check_points_pim.hpp"
#include "missions/check_points_vehicle.hpp"
#include "missions/hazards.hpp"
#include "missions/instantiate_test.hpp"
#include "missions/level.hpp"
#include "missions/mission_point.hpp"
#include "missions/target_locator.hpp"
#include "missions/test_destroy.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;
// Much larger than the 10 paid for a checkpoint, so a sum shows which parts were paid: 610 is the
// last checkpoint plus the reward, and 1210 would be a reward paid twice.
constexpr int kReward = 600;

int cash() {
    return GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey);
}

/// A controller with the screens the mission pieces show, running mission 1, and a player to move.
class MissionRunTest : public ::testing::Test {
  protected:
    // The mission number is set before the controller is created, and its panels, rewards and text
    // are filled in before the first step, so its start code finds everything in place.
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        CustomGameManager::currentMissionNumber = 1;
        GameObject& managerObject = GameObject::create("GameManager");
        manager = &managerObject.addComponent<CustomGameManager>();
        manager->MissionHandlerPanel = &hidden("MissionHandlerPanel");
        manager->CongratulationScreen = &hidden("CongratulationScreen");
        manager->MissionFailedPanel = &hidden("MissionFailedPanel");
        // The same reward goes in every slot, so a test may switch the mission number without
        // changing the expected pay.
        manager->MissionCash.assign(CustomGameManager::kMissionCount, kReward);
        manager->checkPointText = &GameObject::create("CheckPointText").addComponent<engine::Text>();
        player = &GameObject::create("Player");
        player->setTag("Player");
        body = &player->addComponent<engine::SphereCollider>();
        runtime.step(kFrame);
    }
    // The number is static, so it would otherwise leak into the next test.
    void TearDown() override { CustomGameManager::currentMissionNumber = 0; }

    static GameObject& hidden(const std::string& name) {
        GameObject& go = GameObject::create(name);
        go.setActive(false);
        return go;
    }

    /// A mission point with `count` hidden checkpoints tagged "CheckPoint".
    MissionPoint& pointWithCheckPoints(const std::string& name, int count) {
        GameObject& root = GameObject::create(name);
        auto& point = root.addComponent<MissionPoint>();
        for (int c = 0; c < count; ++c) {
            // The owner's name is part of the checkpoint's name, so two points in one test do not
            // share object names.
            GameObject& cp = hidden(name + "CheckPoint" + std::to_string(c));
            cp.setTag("CheckPoint");
            cp.addComponent<engine::SphereCollider>().setIsTrigger(true);
            point.levelCheckPoints.emplace_back(&cp);
        }
        return point;
    }

    // Dereferences without a check: the object must still exist and must carry a sphere collider,
    // so it cannot be used on a checkpoint after its destruction.
    static engine::Collider& colliderOf(const engine::Ref<GameObject>& go) {
        return *go->getComponent<engine::SphereCollider>();
    }

    std::string counter() const { return manager->checkPointText->text(); }
    bool shown(const engine::Ref<GameObject>& go) const { return go && go->activeInHierarchy(); }

    // The runtime is built with the fixture, before SetUp creates objects in it. The raw pointers
    // below do not own what they point to and are valid just as long as those objects live.
    engine::Runtime runtime;
    CustomGameManager* manager{nullptr};
    GameObject* player{nullptr};
    engine::SphereCollider* body{nullptr};
};

TEST_F(MissionRunTest, MissionPointOffersToThePlayerAndItsMarkerStaysDark) {
    GameObject& root = GameObject::create("Mission1");
    auto& point = root.addComponent<MissionPoint>();
    auto& marker = root.addComponent<kit::MinimapMarker>();
    GameObject& car = GameObject::create("Car");
    car.setTag("Vehicle");
    auto& carBody = car.addComponent<engine::SphereCollider>();

    // The handler is called directly, so no positions, radii or rigidbodies are needed here; the
    // tag on the collider's object decides.
    point.onTriggerEnter(carBody);
    EXPECT_FALSE(shown(manager->MissionHandlerPanel)) << "only the player is offered the mission";
    EXPECT_TRUE(marker.isActive);

    point.onTriggerEnter(*body);
    EXPECT_TRUE(shown(manager->MissionHandlerPanel));
    EXPECT_FALSE(marker.isActive);
    point.onTriggerExit(carBody);
    EXPECT_TRUE(shown(manager->MissionHandlerPanel)) << "another object leaving hides nothing";
    point.onTriggerExit(*body);
    EXPECT_FALSE(shown(manager->MissionHandlerPanel));

    point.onTriggerEnter(*body);
    EXPECT_TRUE(shown(manager->MissionHandlerPanel)) << "re-entering offers again";
    // The enter and exit handlers treat the two differently: the panel follows the player in and
    // out, while the marker goes dark at the first entry and is not lit again.
    EXPECT_FALSE(marker.isActive) << "the marker stays gone";
}

TEST_F(MissionRunTest, ThreeCheckPointsOnFootCountPayAndComplete) {
    MissionPoint& point = pointWithCheckPoints("Mission1", 3);
    auto& run = player->addComponent<CheckPointsPim>();
    GameObject& effect = hidden("CollectStuff");
    run.setCollectStuff(&effect);
    // A copy of the references, so each checkpoint can still be asked about after the run has
    // hidden or destroyed it.
    const std::vector<engine::Ref<GameObject>> cps = point.levelCheckPoints;

    engine::LogCapture log;
    // The two waits add up to 1.1 s and bracket the one-second delay: nothing has happened at 0.5
    // s, and the counter and first checkpoint are there after it.
    runtime.runFor(0.5f, kFrame);
    EXPECT_EQ(counter(), "") << "the point is read a second after start";
    EXPECT_FALSE(shown(cps[0]));
    runtime.runFor(0.6f, kFrame);
    EXPECT_EQ(log.count("jsdjlkamsdl"), 1);
    EXPECT_EQ(counter(), "0/3");
    EXPECT_TRUE(shown(cps[0]));
    EXPECT_FALSE(shown(cps[1])) << "only the next checkpoint shows";

    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const int before = cash();
        // Two of the player's colliders touching it in one step take it once.
        engine::Collider& touched = colliderOf(cps[static_cast<std::size_t>(c)]);
        run.onTriggerEnter(touched);
        // The checkpoint is destroyed later than it is collected, so the second call still gets a
        // live collider; the run must tell by itself that this one is already taken.
        run.onTriggerEnter(touched);
        EXPECT_FALSE(shown(cps[static_cast<std::size_t>(c)])) << "hidden at once";
        EXPECT_TRUE(effect.activeSelf());
        EXPECT_EQ(run.collected(), c + 1);
        EXPECT_EQ(log.count(std::to_string(c + 1)), 1);
        // The first two pay 10 each and the third pays 10 + 600 = 610, because completion happens
        // inside the same call.
        EXPECT_EQ(cash() - before, c < 2 ? 10 : 10 + kReward);
        EXPECT_EQ(shown(manager->CongratulationScreen), c == 2) << "the last one completes";
        // Slightly longer than the effect's half second. These frames also refresh the counter,
        // carry out the destruction and show the next checkpoint.
        runtime.runFor(0.55f, kFrame);
        EXPECT_FALSE(effect.activeSelf()) << "the effect shows half a second";
        EXPECT_EQ(counter(), std::to_string(c + 1) + "/3");
        // A reference to a destroyed object tests false, which differs from one that is merely
        // hidden.
        EXPECT_FALSE(cps[static_cast<std::size_t>(c)]) << "a collected checkpoint is destroyed";
        if (c < 2) {
            EXPECT_TRUE(shown(cps[static_cast<std::size_t>(c + 1)]));
        }
    }
    EXPECT_EQ(log.count("Check Points Done"), 1);

    // A fourth object with the right tag, touched after 3 of 3, must neither count, pay nor be
    // hidden.
    GameObject& stray = GameObject::create("Stray");
    stray.setTag("CheckPoint");
    const int before = cash();
    run.onTriggerEnter(stray.addComponent<engine::SphereCollider>());
    runtime.step(kFrame);
    EXPECT_EQ(counter(), "3/3") << "a finished run stays at its total";
    EXPECT_EQ(cash(), before);
    EXPECT_TRUE(stray.activeSelf());
}

TEST_F(MissionRunTest, OnFootRunReadsTheShownPointAndWithoutOneDoesNothing) {
    // In mission mode only the running mission's root is shown; the lookup passes over hidden roots.
    MissionPoint& other = pointWithCheckPoints("Mission0", 2);
    other.gameObject().setActive(false);
    // The two points have 2 and 4 checkpoints, so "0/4" proves which of them was read.
    MissionPoint& running = pointWithCheckPoints("Mission1", 4);
    auto& run = player->addComponent<CheckPointsPim>();
    runtime.runFor(1.1f, kFrame);
    EXPECT_EQ(run.checkPointList(), running.levelCheckPoints);
    EXPECT_EQ(counter(), "0/4");

    // With both roots hidden the lookup finds no point, and the new run keeps an empty list.
    running.gameObject().setActive(false);
    GameObject& walker = GameObject::create("Walker");
    walker.setTag("Player");
    auto& lost = walker.addComponent<CheckPointsPim>();
    manager->checkPointText->setText("");
    GameObject& cp = GameObject::create("Loose");
    cp.setTag("CheckPoint");
    auto& cpBody = cp.addComponent<engine::SphereCollider>();
    // Waits past the one-second delay, so the empty list means that no point was found and not
    // that it has yet to be read.
    runtime.runFor(1.1f, kFrame);
    const int before = cash();
    lost.onTriggerEnter(cpBody);
    EXPECT_TRUE(lost.checkPointList().empty());
    EXPECT_EQ(lost.collected(), 0) << "no point: nothing counts";
    EXPECT_EQ(cash(), before);
    EXPECT_TRUE(cp.activeSelf());
}

TEST_F(MissionRunTest, PoliceCarHitArrestsWithTheFailurePanelThreeSecondsLater) {
    pointWithCheckPoints("Mission1", 3);
    auto& run = player->addComponent<CheckPointsPim>();
    runtime.runFor(1.1f, kFrame);
    GameObject& traffic = GameObject::create("Traffic");
    traffic.setTag("Vehicle");
    GameObject& police = GameObject::create("Police");
    police.setTag("PoliceCarPim");

    engine::LogCapture log;
    engine::Collision bump;
    // Ordinary traffic goes first: a collision with another tag must not log an arrest or start
    // the delay.
    bump.gameObject = &traffic;
    run.onCollisionEnter(bump);
    EXPECT_EQ(log.count("Level Failed U r Arrested"), 0);
    engine::Collision arrest;
    arrest.gameObject = &police;
    run.onCollisionEnter(arrest);
    EXPECT_EQ(log.count("Level Failed U r Arrested"), 1);
    // Bracketing the delay at 2.9 s and 3.1 s pins it to three seconds without depending on the
    // exact frame.
    runtime.runFor(2.9f, kFrame);
    EXPECT_FALSE(shown(manager->MissionFailedPanel));
    runtime.runFor(0.2f, kFrame);
    EXPECT_TRUE(shown(manager->MissionFailedPanel));
}

TEST_F(MissionRunTest, EnemyBasesTurnToRuinsAndTheFinalOneCompletesLater) {
    struct Case {
        const char* name;
        bool isFinal;
        bool chained;
    };
    // Three kinds of base: the final one completes the mission, the chained one reveals the next
    // object, and the lone one does neither. Completion and chaining are separate settings of
    // setScene().
    for (const Case& c :
         {Case{"final", true, false}, Case{"chained", false, true}, Case{"lone", false, false}}) {
        SCOPED_TRACE(c.name);
        // The controller is shared by all three rounds, so the panel shown by the final base must
        // be hidden again before the next one.
        manager->CongratulationScreen->setActive(false);
        GameObject& baseObject = GameObject::create(std::string("Base_") + c.name);
        baseObject.setTag("EnemyBase");
        auto& base = baseObject.addComponent<TestDestroy>();
        auto& source = baseObject.addComponent<engine::AudioSource>();
        base.deathSoundClips.push_back(engine::AudioClip::create("Crumble", 1.0f));
        GameObject& ruin = hidden(std::string("Ruin_") + c.name);
        GameObject& next = hidden(std::string("Next_") + c.name);
        base.setScene(&ruin, c.chained ? &next : nullptr, c.isFinal);

        const int before = cash();
        base.destroyEnemyBase();
        // The base is already inactive by now, yet a direct call still reaches the component, so
        // it has to ignore the repeat itself.
        base.destroyEnemyBase(); // a second hit in the same step
        EXPECT_EQ(source.clip(), base.deathSoundClips.front());
        EXPECT_TRUE(ruin.activeSelf());
        EXPECT_FALSE(baseObject.activeSelf());
        // The next object is hidden in every round but passed in just for the chained one, so
        // elsewhere it must stay hidden.
        EXPECT_EQ(next.activeSelf(), c.chained);
        runtime.runFor(2.9f, kFrame);
        EXPECT_FALSE(shown(manager->CongratulationScreen));
        // Goes from 2.9 s to 3.1 s after the hit. The delay has to keep running although its own
        // base was deactivated, or the final base would not complete anything.
        runtime.runFor(0.2f, kFrame);
        EXPECT_EQ(shown(manager->CongratulationScreen), c.isFinal) << "fires although the base is hidden";
        EXPECT_EQ(cash() - before, c.isFinal ? kReward : 0) << "paid once";
        // A delay started by the second hit would also have run out by now, since 3.1 + 3.5 = 6.6
        // s have passed; a double payment would show as 1200.
        runtime.runFor(3.5f, kFrame);
        EXPECT_EQ(cash() - before, c.isFinal ? kReward : 0) << "the second hit pays nothing";
    }
}

TEST_F(MissionRunTest, EnemyBaseWithoutDeathSoundsWarnsOnceAndStillFalls) {
    GameObject& baseObject = GameObject::create("Base");
    auto& base = baseObject.addComponent<TestDestroy>();
    // There is a source to play from but the clip list is left empty, so picking a clip has to be
    // skipped while the rest of the fall still happens.
    baseObject.addComponent<engine::AudioSource>();
    GameObject& ruin = hidden("Ruin");
    base.setScene(&ruin, nullptr, false);
    engine::LogCapture log;
    base.destroyEnemyBase();
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(ruin.activeSelf());
    EXPECT_FALSE(baseObject.activeSelf());
}

TEST(LevelTest, DefaultsAccessorsAndEnablingTheMission) {
    engine::Runtime runtime;
    GameDreln::Level level;
    // The record points to itself. A plain memberwise copy would leave the copy pointing at the
    // original, which is what the check on the copy further down rules out.
    EXPECT_EQ(level.myLevel, &level);
    EXPECT_EQ(level.getTitle(), "Level Title...");
    EXPECT_EQ(level.getObjective(), "Level Objective...");
    EXPECT_EQ(level.typeOfLevel, GameDreln::LevelType::Ultimate_Killing);
    EXPECT_FALSE(level.activatePolice);
    EXPECT_EQ(level.getTime(), 120.0f);
    EXPECT_EQ(level.getReward(), 10);
    EXPECT_EQ(level.getTotalTarget(), 0);
    EXPECT_FALSE(level.getMissionPrefab());
    level.setObjective("Reach the pier");
    EXPECT_EQ(level.getObjective(), "Reach the pier");

    const GameDreln::Level copy = level;
    EXPECT_EQ(copy.myLevel, &copy) << "a copy is its own record";
    EXPECT_EQ(copy.getObjective(), "Reach the pier");

    GameObject& a = GameObject::create("A");
    GameObject& both = GameObject::create("Both");
    GameObject& gone = GameObject::create("Gone");
    a.setActive(false);
    both.setActive(false);
    // One object is in both lists to expose the order: it ends up hidden because Actives are
    // switched on before Deactives are switched off.
    level.Actives = {&a, &both};
    level.Deactives = {&gone, &both};
    // Called first with isEnableMission still false, which must leave both lists untouched.
    level.EnableMission();
    EXPECT_FALSE(a.activeSelf()) << "nothing until the mission is enabled";
    EXPECT_TRUE(gone.activeSelf());
    level.isEnableMission = true;
    level.EnableMission();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(gone.activeSelf());
    EXPECT_FALSE(both.activeSelf()) << "shown first, then hidden";
}

/// Mission 2's run at the wheel: a registered point of variant 2 with three checkpoints and a final
/// point, the arrow, and a car the test hands to the player or to traffic.
class VehicleRunTest : public MissionRunTest {
  protected:
    // The base SetUp comes first, because it clears the profile and sets the mission number to 1,
    // which is then replaced by 2. It also creates the controller that the car's run reports to.
    void SetUp() override {
        MissionRunTest::SetUp();
        CustomGameManager::currentMissionNumber = 2;
        GameObject& arrowObject = GameObject::create("TargetLocator");
        arrow = &arrowObject.addComponent<TargetLocator>();
        GameObject& pointer = GameObject::create("Pointer");
        pointer.transform().setParent(&arrowObject.transform(), false);
        arrow->Pointer = &pointer.transform();
        point = &pointWithCheckPoints("Mission2", 3);
        // The helper tags checkpoints for the run on foot; the run by car looks for its own tag,
        // so they are retagged here.
        for (const auto& cp : point->levelCheckPoints) {
            cp->setTag("CheckPointVehicle");
        }
        // The final point is kept apart from the checkpoint list, so reaching it is not counted as
        // one of the three.
        GameObject& fin = hidden("FinalPoint");
        fin.setTag("finalPoint");
        fin.addComponent<engine::SphereCollider>().setIsTrigger(true);
        point->VehicleFinalPoint = &fin;
        car = &GameObject::create("Car");
        car->setTag("Vehicle");
        driver = &car->addComponent<kit::AIVehicle>();
    }

    // The variant must be set before the step, because the run decides at its start whether to
    // copy the checkpoint list. The mission point has to be the registered instance by then. A
    // later change of levelNo would not reach a run that has already started.
    CheckPointsVehicle& startRun(int levelNo) {
        point->levelNo = levelNo;
        auto& run = car->addComponent<CheckPointsVehicle>();
        runtime.step(kFrame);
        return run;
    }

    TargetLocator* arrow{nullptr};
    MissionPoint* point{nullptr};
    GameObject* car{nullptr};
    kit::AIVehicle* driver{nullptr};
};

TEST_F(VehicleRunTest, OnlyThePlayersDrivingCollectsAndTheArrowMovesOn) {
    CheckPointsVehicle& run = startRun(2);
    const std::vector<engine::Ref<GameObject>> cps = point->levelCheckPoints;
    driver->status = kit::VehicleStatus::AI;
    // Emptied so that a text written while traffic drives would be noticed in the check below.
    manager->checkPointText->setText("");
    runtime.step(kFrame);
    run.onTriggerEnter(colliderOf(cps[0]));
    EXPECT_EQ(run.collected(), 0) << "nothing collected while traffic drives";
    EXPECT_EQ(counter(), "");
    EXPECT_FALSE(shown(cps[0]));

    // Handing over the wheel takes effect at the next step: the counter and the first checkpoint
    // appear without restarting the run.
    driver->status = kit::VehicleStatus::Player;
    runtime.step(kFrame);
    EXPECT_EQ(counter(), "0/3");
    EXPECT_TRUE(shown(cps[0]));
    const int before = cash();
    run.onTriggerEnter(colliderOf(cps[0]));
    run.onTriggerEnter(colliderOf(cps[0]));
    EXPECT_EQ(cash() - before, 10) << "two of the car's colliders take it once";
    // The arrow moves on inside the trigger call, before any step, and points at the checkpoint
    // that is now due.
    EXPECT_EQ(arrow->target.get(), &cps[1]->transform());
    EXPECT_TRUE(arrow->canShowTarget);
    runtime.step(kFrame);
    EXPECT_EQ(counter(), "1/3");
    run.onTriggerEnter(colliderOf(cps[1]));
    runtime.step(kFrame);
    // After the second of three, the target is the last checkpoint; there is no later one for it
    // to move to.
    EXPECT_EQ(arrow->target.get(), &cps[2]->transform()) << "on the last one until completion";
    engine::LogCapture log;
    run.onTriggerEnter(colliderOf(cps[2]));
    EXPECT_EQ(log.count("Vehicle Check Points Done"), 1);
    EXPECT_TRUE(shown(manager->CongratulationScreen));
    // Three checkpoints at 10 each plus the reward give 30 + 600 = 630.
    EXPECT_EQ(cash() - before, 30 + kReward);
}

TEST_F(VehicleRunTest, FinalPointCompletesWhoeverDrives) {
    CheckPointsVehicle& run = startRun(2);
    driver->status = kit::VehicleStatus::AI;
    // No checkpoint has been collected and traffic is driving, so completion here depends on
    // neither.
    run.onTriggerEnter(colliderOf(point->VehicleFinalPoint));
    EXPECT_TRUE(shown(manager->CongratulationScreen));
}

TEST_F(VehicleRunTest, OnlyTheCheckPointVariantsCopyTheList) {
    struct Case {
        int levelNo;
        bool copies;
    };
    // Variants 2 and 3 get a copy of the list; 4 and 0 stand for those that leave it empty.
    for (const Case c : {Case{2, true}, Case{3, true}, Case{4, false}, Case{0, false}}) {
        SCOPED_TRACE(c.levelNo);
        CheckPointsVehicle& run = startRun(c.levelNo);
        EXPECT_EQ(run.checkPointList().empty(), !c.copies);
        // Each round removes its run from the car, so the next variant is judged by a fresh
        // component.
        engine::Object::destroy(run);
    }
    // The point object itself still exists; clearing the registration is enough, as the run finds
    // its list through the static instance.
    MissionPoint::instance = nullptr; // free mode: no point
    CheckPointsVehicle& freeRun = startRun(2);
    driver->status = kit::VehicleStatus::Player;
    runtime.step(kFrame);
    EXPECT_TRUE(freeRun.checkPointList().empty());
    // With an empty list, both the collected count and the total are 0. A bare comparison of the
    // two would complete the mission at the first touch, so the empty case has to be excluded.
    freeRun.onTriggerEnter(colliderOf(point->levelCheckPoints[0]));
    EXPECT_EQ(freeRun.collected(), 0) << "an empty run can never complete";
    EXPECT_FALSE(shown(manager->CongratulationScreen));
}

TEST_F(VehicleRunTest, WhileThePlayerDrivesTheCountShownIsTheVehicles) {
    CheckPointsVehicle& run = startRun(2);
    driver->status = kit::VehicleStatus::Player;
    // The run on foot, made after the car's, reads the first shown point and writes its own count.
    point->gameObject().setActive(false);
    // Five checkpoints against the car's three, so the total alone tells which run wrote the
    // counter. The car's run copied its list at its start and still works after its point is
    // hidden.
    pointWithCheckPoints("OnFoot", 5);
    player->addComponent<CheckPointsPim>();
    runtime.runFor(1.1f, kFrame);
    run.onTriggerEnter(colliderOf(point->levelCheckPoints[0]));
    runtime.step(kFrame);
    // Both runs write to the same text, and the car's count has to win: "1/3" and not "0/5".
    EXPECT_EQ(counter(), "1/3");
}

TEST_F(MissionRunTest, FallingOffTheEdgeDrownsAtOnce) {
    GameObject& hudObject = GameObject::create("HUD");
    auto& hud = hudObject.addComponent<UIGamePlayManager>();
    hud.failDetails = &GameObject::create("FailDetails").addComponent<engine::Text>();
    // Lets the HUD component start before the fall, so that the failure text can reach it.
    runtime.step(kFrame);
    GameObject& edge = GameObject::create("FallTrigger");
    auto& fall = edge.addComponent<FallGameOver>();
    GameObject& box = GameObject::create("Crate");
    engine::LogCapture log;
    // A crate goes in first to show that the handler checks who fell and does not fail the mission
    // for loose objects.
    fall.onTriggerEnter(box.addComponent<engine::SphereCollider>());
    EXPECT_FALSE(shown(manager->MissionFailedPanel)) << "only the player drowns";
    fall.onTriggerEnter(*body);
    EXPECT_EQ(log.count("dead"), 1);
    // No step lies between the fall and this check, in contrast to the arrest and the water zone,
    // which wait three seconds.
    EXPECT_TRUE(shown(manager->MissionFailedPanel)) << "at once";
    EXPECT_EQ(hud.failDetails->text(), "Swim with the fishes...");
}

TEST_F(MissionRunTest, LeavingTheWaterZoneFailsThreeSecondsLaterButSwitchingOffInsideDoesNot) {
    // Through the physics contacts: the zone is a trigger over the land, the player a kinematic body.
    player->addComponent<engine::Rigidbody>().setIsKinematic(true);
    player->addComponent<waterDamage>();
    GameObject& land = GameObject::create("Water");
    land.setTag("water");
    auto& zone = land.addComponent<engine::SphereCollider>();
    zone.setIsTrigger(true);
    zone.setRadius(20.0f);
    // Player and zone are both at the origin, so these few frames record the player as inside;
    // without that there would be no contact to leave.
    runtime.runFor(0.1f, kFrame);

    body->setEnabled(false); // say, the player gets into a car
    // Longer than the three-second failure delay, so a countdown started by the disabled collider
    // would have shown the panel by now.
    runtime.runFor(3.5f, kFrame);
    EXPECT_FALSE(shown(manager->MissionFailedPanel)) << "a collider switched off has not left";
    // The contact is made again before the real exit is tested, otherwise the move below would
    // have nothing to end.
    body->setEnabled(true);
    runtime.runFor(0.1f, kFrame);

    // At 60 units the player is well outside the zone's radius of 20, so the next physics step
    // reports a true exit.
    player->transform().setPosition({60.0f, 0.0f, 0.0f});
    runtime.runFor(2.9f, kFrame);
    EXPECT_FALSE(shown(manager->MissionFailedPanel));
    runtime.runFor(0.2f, kFrame);
    EXPECT_TRUE(shown(manager->MissionFailedPanel)) << "3 seconds after leaving";
}

TEST_F(MissionRunTest, DamageZoneHurtsThePlayerOnEveryEntry) {
    auto& health = player->addComponent<kit::ThirdPersonController>();
    GameObject& zoneObject = GameObject::create("Spikes");
    auto& zone = zoneObject.addComponent<ApplyDamage>();
    int bloods = 0;
    // The prefab's build function runs for each instance made, so the counter tells how many
    // effects were spawned. It captures a local by reference, which holds because the prefab is
    // used just within this test.
    zone.bloodeffect =
        std::make_shared<engine::Prefab>(engine::Prefab{"Blood", [&](GameObject&) { ++bloods; }});
    player->transform().setPosition({1.0f, 2.0f, 3.0f});
    GameObject& crate = GameObject::create("Crate");
    engine::LogCapture log;
    zone.onTriggerEnter(crate.addComponent<engine::SphereCollider>());
    EXPECT_EQ(health.currentHealth, 100.0f);
    zone.onTriggerEnter(*body);
    zone.onTriggerExit(*body);
    zone.onTriggerEnter(*body);
    // Two entries cost twice damageAmount from a start of 100. The exit in between and the crate's
    // entry cost nothing.
    EXPECT_EQ(health.currentHealth, 100.0f - 2.0f * zone.damageAmount);
    EXPECT_EQ(log.count("Player Detected"), 2);
    EXPECT_EQ(bloods, 2);
}

TEST_F(MissionRunTest, PoliceCallBringsTheCarToTheLastPointBetweenFiftyAndAHundredMetres) {
    auto& call = player->addComponent<InstantiateTest>();
    std::vector<engine::Ref<engine::Transform>> points;
    // The player stands at the origin, so each z value is the distance. 40 is too near and 120 too
    // far; 60 and 80 both qualify, and the later one in the list is taken, not the nearest.
    for (float d : {40.0f, 60.0f, 80.0f, 120.0f}) {
        GameObject& p = GameObject::create("PoliceSpawn");
        p.transform().setPosition({0.0f, 0.0f, d});
        points.emplace_back(&p.transform());
    }
    GameObject& buttonObject = GameObject::create("PoliceButton");
    auto& button = buttonObject.addComponent<engine::Button>();
    call.setScene(&button, points);

    // Makes sure the store holds no such car, whatever ran before. The spawn point is still chosen
    // and its distance of 80 logged, and then the missing prefab gives an error and a null result.
    engine::Resources::remove("PoliceCarPim");
    engine::LogCapture log;
    EXPECT_EQ(call.policeCall(), nullptr) << "no car in the resource store";
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.count("Distance : 80"), 1);

    // The prefab tags the object it builds, which is how the car made by the button can be found
    // below.
    engine::Resources::add("PoliceCarPim",
                           std::make_shared<engine::Prefab>(engine::Prefab{
                               "PoliceCarPim", [](GameObject& car) { car.setTag("PoliceCarPim"); }}));
    button.onClick().invoke();
    GameObject* car = GameObject::findWithTag("PoliceCarPim");
    ASSERT_NE(car, nullptr) << "the button calls the police";
    EXPECT_EQ(car->transform().position(), engine::Vector3(0.0f, 0.0f, 80.0f));

    // With a null button and no points there is nothing to measure, so the call falls back on the
    // position remembered from the previous one, again at z = 80.
    call.setScene(nullptr, {});
    GameObject* second = call.policeCall();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform().position(), engine::Vector3(0.0f, 0.0f, 80.0f))
        << "no point: where the last came";
    // Takes out the prefab this test added, so that a later lookup in the store does not find it.
    engine::Resources::remove("PoliceCarPim");
}

} // namespace
} // namespace kex
