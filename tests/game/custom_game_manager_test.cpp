/*
 * Runs the gameplay scene frame by frame and checks how its controller ties together missions,
 * rewards, failure, weapons, panels, loot boxes, ads and scene changes. The typical test writes a
 * mode and a level into the profile, loads the scene through the fixture's play(), calls the
 * controller's public methods, and reads back visible objects, saved keys and the ad requests
 * counted. The profile store, the mission number and the random generator outlive a scene, so the
 * fixture puts them into a known state around each of its tests. A few tests at the end build a
 * bare controller by hand to see what happens when settings, the HUD or the controller itself are
 * absent.
 */
#include "kits/character/action_trigger.hpp"
#include "kits/character/character_events.hpp"
#include "kits/character/enemy_ai.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/weapon_collector.hpp"

#include "ads/ads_manager.hpp"
#include "frontend/loot_box_controller.hpp"
#include "frontend/loot_box_screen.hpp"
#include "game/base/profile_store.hpp"
#include "game/character_hooks.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "game/settings.hpp"
#include "missions/fade_pim.hpp"
#include "missions/mission_point.hpp"
#include "missions/target_locator.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/node_reference.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "support/scripted_mediation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

// An empty reference counts as not shown. The check covers the parents too, so a panel that is
// switched on beneath a hidden parent is not shown either; tests that care about the object's own
// switch read activeSelf instead.
bool shown(const engine::Ref<GameObject>& go) {
    return go && go->activeInHierarchy();
}

/// The game's own gameplay scene, started with a chosen mode and level, with an ads manager whose ad
/// network the test scripts.
class GameplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is a singleton that keeps its keys between tests, so a level or cash amount
        // left by an earlier test would change this one. A failed clear is fatal here, which keeps
        // the test body from running on old data.
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        registerGameComponents();
        addGameScenes(runtime.scenes());
        ads = &GameObject::create("AdsManager").addComponent<AdsManager>();
        // The fixture keeps its own share of the network, so a test can change what the network
        // offers after handing it over. The manager is made once per test and stays in use across
        // scene loads, so its request counts add up over repeated play() calls.
        ads->setMediation(network);
        // A static member keeps its value from one test to the next, unlike the fields of the
        // controller, which end with its scene.
        CustomGameManager::currentMissionNumber = 0;
    }
    // Some tests reseed the shared random generator. Going back to a fixed seed keeps later draws
    // independent of which test ran before.
    void TearDown() override { engine::Random::initState(0); }

    // Starts gameplay the way a player's choice does: the mode and level go into the profile
    // first, because the controller reads them while the scene starts. The scene is then loaded at
    // once, and one frame runs so that start-up work is finished before the caller looks. The
    // returned reference belongs to that scene and must not be used after the next load or a
    // further play().
    CustomGameManager& play(int mode, int level) {
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, mode);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, level);
        runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
        runtime.step(kFrame);
        CustomGameManager* manager = CustomGameManager::Instance.get();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    [[nodiscard]] std::string activeScene() { return runtime.scenes().activeScene().name(); }
    [[nodiscard]] static int gameCash() {
        return GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey);
    }
    [[nodiscard]] static TargetLocator& arrow() { return *TargetLocator::instance; }
    // The locator's flag and the pointer object's own switch must agree; either one alone being on
    // does not count as a visible arrow.
    [[nodiscard]] static bool arrowShown() {
        return arrow().canShowTarget && arrow().Pointer->gameObject().activeSelf();
    }

    engine::Runtime runtime;
    std::shared_ptr<test::ScriptedMediation> network = std::make_shared<test::ScriptedMediation>();
    AdsManager* ads{nullptr};
};

TEST_F(GameplayTest, LevelTwelveRunsARandomMissionFromItsSpawnPointAndUnlocksTheLevelAfterTheChosenOne) {
    std::set<int> missions;
    // Twelve fixed seeds make the draws repeatable from run to run. The profile is cleared in each
    // round, so the cash starts at exactly 40 and no unlock key from the round before can satisfy
    // the check below.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        engine::Random::initState(seed);
        ProfileStore::instance().clearAll();
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameCashKey, 40);
        CustomGameManager& game = play(0, 12);
        const int n = CustomGameManager::currentMissionNumber;
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 8);
        missions.insert(n);
        const auto i = static_cast<std::size_t>(n);
        // A body's pose comes back from the simulation a rounding away from where it was put.
        EXPECT_LT(
            engine::Vector3::distance(game.Player->transform().position(), game.SpawnPoint[i]->position()),
            0.001f)
            << "mission " << n;
        // Exactly one root may be visible. With mission 4 drawn, index 4 must be shown and the
        // other indices hidden, so a controller that merely switches on its own mission and leaves
        // another one showing fails here.
        for (std::size_t m = 0; m < game.MissionObjects.size(); ++m) {
            EXPECT_EQ(shown(game.MissionObjects[m]), m == i) << "only the running mission's root is shown";
        }
        EXPECT_TRUE(arrowShown());
        EXPECT_EQ(arrow().target.get(), &game.MissionObjects[i]->transform());

        game.MissionCompletedFunction();
        // The key's number is the chosen level plus two: 12 gives kex_m14, whichever of the nine
        // missions was drawn. The reward goes by the drawn mission instead, so drawing mission 4
        // pays MissionCash[4] on top of the 40.
        EXPECT_EQ(ProfileStore::instance().readInt("kex_m14"), 1) << "the unlock follows the chosen level";
        EXPECT_EQ(gameCash(), 40 + game.MissionCash[i]) << "the reward follows the running mission";
        EXPECT_EQ(game.MissionReward->text(), "$" + std::to_string(game.MissionCash[i]));
        EXPECT_TRUE(shown(game.CongratulationScreen));
        EXPECT_FALSE(arrowShown());
        // Completion leaves the chosen level alone; moving on to the next one is the work of
        // NextMission.
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel), 12);
        // The ads manager is not replaced between rounds, so one request per completion makes the
        // count equal the seed: 3 after the third round.
        EXPECT_EQ(ads->requestCount("OnGameComplete"), static_cast<int>(seed));
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "completion does not pause";
    }
    EXPECT_GT(missions.size(), 2u) << "the mission is drawn at random";
}

// A level below zero cannot index the nine missions, so it is treated like one past the last and a
// mission from 0 to 8 is drawn. The number must be settled before the spawn point and mission root
// are looked up with it.
TEST_F(GameplayTest, NegativeLevelFromADamagedProfileStillPlaysAMission) {
    CustomGameManager& game = play(0, -3);
    const int n = CustomGameManager::currentMissionNumber;
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 8);
    EXPECT_EQ(game.Player->transform().position(), game.SpawnPoint[static_cast<std::size_t>(n)]->position());
    EXPECT_TRUE(shown(game.MissionObjects[static_cast<std::size_t>(n)]));
}

// Levels 0 to 8 are used directly as the mission number, with no draw. Level 3 therefore starts at
// SpawnPoint[3] and unlocks kex_m5, which is 3 plus 2.
TEST_F(GameplayTest, ChosenLevelBelowNineIsThatMissionAndEveryCompletionPaysAgain) {
    CustomGameManager& game = play(0, 3);
    EXPECT_EQ(CustomGameManager::currentMissionNumber, 3);
    EXPECT_EQ(game.Player->transform().position(), game.SpawnPoint[3]->position());
    const int before = gameCash();
    game.MissionCompletedFunction();
    // The completion method itself does not remember that it has run: two calls add the reward
    // twice. Protection against repeated kills sits in the enemy countdown, which calls completion
    // a single time.
    game.MissionCompletedFunction();
    EXPECT_EQ(ProfileStore::instance().readInt("kex_m5"), 1);
    EXPECT_EQ(gameCash(), before + 2 * game.MissionCash[3]);
    EXPECT_EQ(ProfileStore::instance().readFloat("MouseSensitivity"), 1.5f) << "set at every gameplay start";
}

// The first group of objects belongs to mode 0 alone, the second is on in all tested modes, and
// the third starts at mode 2. Mode 5 is included to show that the third group has no upper limit
// at the last named mode. The scene is loaded afresh for each row, so nothing stays armed from the
// row before.
TEST_F(GameplayTest, ModeChoosesWhichObjectsAreArmed) {
    struct Case {
        int mode;
        bool missionObjects, everyMode, freeModes, missionShown;
        const char* why;
    };
    const Case cases[] = {
        {0, true, true, false, true, "missions"},
        {1, false, true, false, false, "free roam with every parked car"},
        {2, false, true, true, false, "the other free modes"},
        {5, false, true, true, false, "any later mode button"},
    };
    for (const Case& c : cases) {
        CustomGameManager& game = play(c.mode, 0);
        EXPECT_EQ(shown(game.modes[0]), c.missionObjects) << c.why;
        EXPECT_EQ(shown(game.modes[1]), c.everyMode) << c.why;
        EXPECT_EQ(shown(game.modes[2]), c.freeModes) << c.why;
        bool anyMission = false;
        for (const auto& root : game.MissionObjects) {
            anyMission = anyMission || shown(root);
        }
        EXPECT_EQ(anyMission, c.missionShown) << c.why;
        EXPECT_EQ(arrowShown(), c.missionShown) << c.why;
        EXPECT_EQ(game.modeNumber(), c.mode);
    }
}

// The first call does the work of failing: it pauses, writes the text, hides the arrow and reports
// to the ads. A repeat finds the failure already under way. Without that check two triggers in one
// physics step would raise the count of OnGameFail above two.
TEST_F(GameplayTest, FailurePanelAskedTwiceInOneFramePausesOnceAndTellsTheAdsOnce) {
    CustomGameManager& game = play(0, 0);
    // Two fall triggers entered in the same physics step.
    game.GameOverFunction(true);
    game.GameOverFunction(true);
    EXPECT_TRUE(shown(game.MissionFailedPanel));
    // Once from the controller, once from the failure screen as it shows.
    EXPECT_EQ(ads->requestCount("OnGameFail"), 2);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The argument true selects the drowning text; a death that does not come from water leaves
    // the text empty, as the next test checks.
    EXPECT_EQ(UIGamePlayManager::Instance->failDetails->text(), "Swim with the fishes...");
    EXPECT_FALSE(arrowShown());
    game.showFailurePanel();
    EXPECT_EQ(ads->requestCount("OnGameFail"), 2) << "a later request only shows the panel again";
}

// Damage reaches the controller through the character's death, not through a direct call. The
// panel comes after a three-second delay, bracketed here from both sides: hidden after 2.9 seconds
// and shown after 3.1. The game keeps running during the wait and stops when the panel appears.
TEST_F(GameplayTest, DeathShowsTheFailurePanelThreeSecondsLaterWithoutTheDrowningText) {
    CustomGameManager& game = play(0, 0);
    engine::LogCapture log;
    game.Player->getComponent<kit::ThirdPersonController>()->takeDamage(250.0f);
    EXPECT_EQ(log.count("PlayerDead"), 1);
    runtime.runFor(2.9f, kFrame);
    EXPECT_FALSE(shown(game.MissionFailedPanel));
    runtime.runFor(0.2f, kFrame);
    EXPECT_TRUE(shown(game.MissionFailedPanel));
    EXPECT_EQ(UIGamePlayManager::Instance->failDetails->text(), "");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(ads->requestCount("OnGameFail"), 2) << "the controller's and the failure screen's";
    // Further damage after death must not announce it again, since a second announcement would
    // start a second delayed failure.
    game.Player->getComponent<kit::ThirdPersonController>()->takeDamage(10.0f);
    EXPECT_EQ(log.count("PlayerDead"), 1) << "a dead player dies once";
}

// The failure panel is due three seconds after the arrest, counted in game time. The test spends
// 1.5 seconds, then ten seconds of paused frames that add nothing, then 1.4 seconds, which makes
// 2.9 and still no panel. Another 0.2 makes 3.1 and the panel is up. A delay measured in real time
// would have put it over the pause screen.
TEST_F(GameplayTest, ArrestFollowedByAPauseShowsThePanelOnlyAfterTheGameResumes) {
    CustomGameManager& game = play(0, 1);
    engine::LogCapture log;
    game.GameOverArrested();
    EXPECT_EQ(log.count("entered"), 1) << "the arrest fade starts at once";
    EXPECT_TRUE(game.fadePim->fader->activeSelf());
    runtime.runFor(1.5f, kFrame);
    EXPECT_TRUE(shown(game.arrestedAnim)) << "the fade-in is over after 1/0.75 s";
    game.Pause();
    EXPECT_EQ(log.count("pause"), 1);
    EXPECT_TRUE(shown(game.PausePanel));
    EXPECT_EQ(ads->requestCount("OnGamePause"), 1);
    runtime.runFor(10.0f, kFrame);
    EXPECT_FALSE(shown(game.MissionFailedPanel)) << "the delayed panel waits on game time";
    game.Resume();
    EXPECT_FALSE(shown(game.PausePanel));
    runtime.runFor(1.4f, kFrame);
    EXPECT_FALSE(shown(game.MissionFailedPanel));
    runtime.runFor(0.2f, kFrame);
    EXPECT_TRUE(shown(game.MissionFailedPanel));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

// The mission completes when the count reaches exactly zero. Starting from 1, the three kills give
// 0, -1 and -2, and only the first asks for the completion ad. The count is allowed to run below
// zero, so a test for zero or less would pay again for each later kill.
TEST_F(GameplayTest, LastEnemyCompletesTheMissionAndLaterKillsNeverDoAgain) {
    CustomGameManager& game = play(0, 6);
    MissionPoint* point = MissionPoint::instance.get();
    ASSERT_NE(point, nullptr);
    // The point is reached through a static instance, which must be the one on the running
    // mission's root and not one from another mission in the same scene.
    EXPECT_EQ(point, game.MissionObjects[6]->getComponent<MissionPoint>()) << "the shown mission registered";
    point->enemyCount = 1;
    engine::LogCapture log;
    game.EnemyKilled();
    EXPECT_EQ(ads->requestCount("OnGameComplete"), 1);
    game.EnemyKilled();
    game.EnemyKilled();
    EXPECT_EQ(point->enemyCount, -2);
    EXPECT_EQ(ads->requestCount("OnGameComplete"), 1);
    EXPECT_EQ(log.count("enemy lf= 0"), 1);
    EXPECT_EQ(log.count("enemy lf= -2"), 1);
}

// The enemy is built here with no link to the controller, so the countdown and the cash drop show
// that its death travels through the scene's character events. The cash is a copy of a template,
// hence the name ending in (Clone).
TEST_F(GameplayTest, EnemyDeathCountsDownAndDropsCashWhereItFell) {
    CustomGameManager& game = play(0, 8);
    MissionPoint& point = *MissionPoint::instance;
    const int before = point.enemyCount;
    GameObject& enemy = GameObject::create("Enemy");
    enemy.transform().setPosition({3.0f, 0.0f, 7.0f});
    enemy.addComponent<kit::EnemyAI>().takeDamage(500.0f);
    EXPECT_EQ(point.enemyCount, before - 1);
    GameObject* cash = GameObject::find("CashPickup(Clone)");
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->transform().position(), engine::Vector3(3.0f, 0.0f, 7.0f));
    // The body is destroyed during the run that follows. The reference can still be asked whether
    // the object is alive, which the plain C++ reference to the enemy cannot. The two runs bracket
    // the five seconds at 4.9 and 5.1.
    const engine::Ref<GameObject> body(&enemy);
    runtime.runFor(4.9f, kFrame);
    EXPECT_TRUE(body.alive());
    runtime.runFor(0.2f, kFrame);
    EXPECT_FALSE(body.alive()) << "the body goes 5 seconds after death";
    (void)game;
}

// Calls the trigger methods directly, so the outcome depends on the zone's own logic and not on
// collision detection, which the next test covers. The zone tells the player from other bodies by
// the collider it is handed.
TEST_F(GameplayTest, ActionZonesShowTheActionButtonWhileThePlayerIsInside) {
    CustomGameManager& game = play(1, 0);
    auto& body = game.Player->addComponent<engine::SphereCollider>();
    GameObject& other = GameObject::create("Dog");
    auto& stranger = other.addComponent<engine::SphereCollider>();
    GameObject& zone = GameObject::create("LadderZone");
    auto& action = zone.addComponent<kit::ActionTrigger>();
    action.onTriggerEnter(stranger);
    EXPECT_FALSE(shown(game.actionBtn)) << "only the player";
    action.onTriggerEnter(body);
    EXPECT_TRUE(shown(game.actionBtn));
    action.onTriggerExit(body);
    EXPECT_FALSE(shown(game.actionBtn));
    action.onTriggerEnter(body);
    // The player is still inside when the zone is switched off, and no exit call is made. The zone
    // has to withdraw the button itself, or it would stay on screen with nothing to act on.
    zone.setActive(false);
    EXPECT_FALSE(shown(game.actionBtn)) << "a zone that goes away takes its button";
}

// The same button, this time raised by real overlaps. The zone is a trigger sphere of radius 2
// around (50, 0, 50). The player starts about 58 units away, moves to half a unit from the centre,
// then to 30 units from it, and a short run after each move gives the physics steps time to report
// the change.
TEST_F(GameplayTest, WalkingIntoAnActionZoneShowsTheButtonThroughThePhysicsContacts) {
    CustomGameManager& game = play(1, 0);
    game.Player->addComponent<engine::SphereCollider>();
    auto& body = game.Player->addComponent<engine::Rigidbody>();
    // A kinematic body takes part in trigger contacts but is not pulled by gravity, so it stays
    // where the test puts it.
    body.setIsKinematic(true);
    game.Player->transform().setPosition({20.0f, 0.0f, 0.0f});
    GameObject& zone = GameObject::create("LadderZone");
    zone.transform().setPosition({50.0f, 0.0f, 50.0f});
    auto& area = zone.addComponent<engine::SphereCollider>();
    area.setIsTrigger(true);
    area.setRadius(2.0f);
    zone.addComponent<kit::ActionTrigger>();
    runtime.runFor(0.1f, kFrame);
    EXPECT_FALSE(shown(game.actionBtn));
    game.Player->transform().setPosition({50.0f, 0.0f, 50.5f});
    runtime.runFor(0.1f, kFrame);
    EXPECT_TRUE(shown(game.actionBtn));
    game.Player->transform().setPosition({50.0f, 0.0f, 80.0f});
    runtime.runFor(0.1f, kFrame);
    EXPECT_FALSE(shown(game.actionBtn));
}

// Checks what accepting switches on for five kinds of mission. The counter, the vehicle and the
// arrow vary independently: mission 0 has a counter and a vehicle but no arrow, while mission 1
// has a counter and an arrow but no vehicle. The start object, the closed offer panel and the
// retired point are common to all five.
TEST_F(GameplayTest, AcceptingStartsTheMissionAndRetiresItsPoint) {
    struct Case {
        int mission;
        bool counter, vehicle, arrow;
        const char* why;
    };
    const Case cases[] = {
        {0, true, true, false, "checkpoint run at the wheel"},
        {1, true, false, true, "on foot, the arrow points at the start"},
        {2, true, true, true, "vehicle run, the arrow points at the first checkpoint"},
        {5, false, false, false, "agent mission: no counter and no arrow"},
        {8, false, false, false, "kill mission"},
    };
    for (const Case& c : cases) {
        CustomGameManager& game = play(0, c.mission);
        const auto n = static_cast<std::size_t>(c.mission);
        // The panel is opened by hand, because the test skips walking into the mission point.
        // Otherwise the later check that accepting closes it would hold even if nothing closed it.
        game.MissionHandlerPanel->setActive(true);
        MissionPoint& point = *MissionPoint::instance;
        game.AcceptButton();
        EXPECT_TRUE(game.isMissionStart) << c.why;
        EXPECT_EQ(shown(game.checkCountershow), c.counter) << c.why;
        EXPECT_EQ(shown(game.Vehicles[n]), c.vehicle) << c.why;
        EXPECT_TRUE(shown(game.MissionStartObject[n])) << c.why;
        EXPECT_FALSE(shown(game.MissionHandlerPanel)) << c.why;
        EXPECT_EQ(arrowShown(), c.arrow) << c.why;
        EXPECT_FALSE(point.gameObject().child(0)->activeSelf()) << c.why << ": the marker is hidden";
        // Hiding the marker alone would leave the trigger active, and walking back through it
        // would offer the running mission again.
        EXPECT_FALSE(point.getComponent<engine::SphereCollider>()->enabled()) << c.why << ": no second offer";
    }
    // The last row was mission 8, which has no arrow. The target must be cleared as well as the
    // pointer hidden, so that nothing keeps aiming at the old mission root.
    EXPECT_EQ(arrow().target.get(), nullptr);
    CustomGameManager& game = play(0, 2);
    game.AcceptButton();
    const auto& first = game.MissionObjects[2]->getComponent<MissionPoint>()->levelCheckPoints.front();
    EXPECT_EQ(arrow().target.get(), &first->transform());
}

// Presses each button from the failure screen, where time stands still. The scene change takes
// effect in the next step, so the overlay and the time scale are checked between the press and
// that step, while the old scene still exists. An empty placement marks a button for which no ad
// request is looked up.
TEST_F(GameplayTest, NavigationButtons) {
    struct Case {
        std::function<void(CustomGameManager&)> press;
        const char* placement;
        const char* scene;
        bool loadingShown;
    };
    const Case cases[] = {
        {[](CustomGameManager& g) { g.Restart(); }, "OnReplayButton", "Gameplay", true},
        {[](CustomGameManager& g) { g.HOme(); }, "OnHomeButton", "MainMenuBrev", true},
        {[](CustomGameManager& g) { g.NextMission(); }, "OnNextButton", "MissionLoading", false},
        {[](CustomGameManager& g) { g.Decline(); }, "", "MainMenuBlockot", false},
    };
    for (const Case& c : cases) {
        CustomGameManager& game = play(0, 4);
        game.GameOverFunction(true);
        ASSERT_EQ(engine::Time::timeScale(), 0.0f);
        engine::Transform* overlayTransform =
            GameObject::find("GameplayCanvas")->transform().find("LoadingOverlay");
        ASSERT_NE(overlayTransform, nullptr);
        const engine::Ref<GameObject> overlay(&overlayTransform->gameObject());
        // The rows share one ads manager, so the count before the press is subtracted to see the
        // one request this press adds.
        const int before = *c.placement != '\0' ? ads->requestCount(c.placement) : 0;
        c.press(game);
        if (*c.placement != '\0') {
            EXPECT_EQ(ads->requestCount(c.placement), before + 1) << c.scene;
        }
        // Restart and going home show the overlay and restart time themselves. The other two leave
        // that to the scene they lead to.
        if (c.loadingShown) {
            EXPECT_TRUE(overlay->activeSelf()) << c.scene;
            EXPECT_EQ(engine::Time::timeScale(), 1.0f) << c.scene;
        }
        runtime.step(kFrame);
        EXPECT_EQ(activeScene(), c.scene);
    }
}

// Follows the time scale through the whole transition. The failure sets it to 0, NextMission does
// not touch it, and the loading scene sets it back to 1 in the first step. It has to, because the
// wait that leads on to gameplay would not advance in stopped time.
TEST_F(GameplayTest, NextMissionLoadsTheGameAgainThroughTheLoadingSceneWithTimeRunning) {
    CustomGameManager& game = play(0, 4);
    game.GameOverFunction(true);
    // The chosen level moves from 4 to 5 here although the mission was failed and no completion
    // was called.
    game.NextMission();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "next mission leaves the time scale to the loading screen";
    runtime.step(kFrame);
    EXPECT_EQ(activeScene(), "MissionLoading");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    runtime.runFor(1.0f, kFrame);
    EXPECT_EQ(activeScene(), "Gameplay");
    EXPECT_EQ(CustomGameManager::currentMissionNumber, 5) << "next plays the level after the one finished";
}

// Covers the level arithmetic at its edges. Level 8 is the last mission, so 9 is saved and a
// random mission follows. At the largest int, adding one would overflow, so the level stays as it
// is. Level -3 unlocks nothing, because -3 plus 2 is still negative, and it is kept instead of
// being raised to -2. Restart leaves the level alone.
TEST_F(GameplayTest, NextPlaysTheUnlockedLevelAndRestartReplaysTheSameOne) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* reason;
        int level;
        bool next;
        int levelAfter;
        int mission; ///< -1: a random one, 0 to 8
    };
    const Case cases[] = {
        {"next after mission 4 plays mission 5", 4, true, 5, 5},
        {"next after mission 0 plays mission 1", 0, true, 1, 1},
        {"next after the last mission goes past it, to a random one", 8, true, 9, -1},
        {"next past the ninth level keeps counting", 12, true, 13, -1},
        {"the highest level cannot overflow", kMax, true, kMax, -1},
        {"a negative level unlocked nothing and stays", -3, true, -3, -1},
        {"restart replays mission 4", 4, false, 4, 4},
    };
    for (const Case& c : cases) {
        CustomGameManager& game = play(0, c.level);
        game.MissionCompletedFunction();
        if (c.next) {
            game.NextMission();
        } else {
            game.Restart();
        }
        // One second covers both routes: Restart reloads gameplay directly, while NextMission
        // passes through the loading scene first.
        runtime.runFor(1.0f, kFrame);
        ASSERT_EQ(activeScene(), "Gameplay") << c.reason;
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel),
                  c.levelAfter)
            << c.reason;
        const int n = CustomGameManager::currentMissionNumber;
        if (c.mission >= 0) {
            EXPECT_EQ(n, c.mission) << c.reason;
        } else {
            EXPECT_TRUE(n >= 0 && n <= 8) << c.reason;
        }
        // The new scene's own pieces are the registered ones.
        CustomGameManager* now = CustomGameManager::Instance.get();
        // Old and new scene objects may briefly exist together during a change. If the old ones
        // cleared the shared instances on their way out, or registered last, the arrow and the
        // mission point would be missing or belong to a scene that is gone. The checks therefore
        // compare owning scenes, not just non-null pointers.
        ASSERT_NE(now, nullptr) << c.reason;
        EXPECT_EQ(now->gameObject().scene(), &runtime.scenes().activeScene()) << c.reason;
        ASSERT_NE(TargetLocator::instance.get(), nullptr) << c.reason;
        EXPECT_EQ(TargetLocator::instance->gameObject().scene(), &runtime.scenes().activeScene()) << c.reason;
        EXPECT_EQ(arrow().target.get(), &now->MissionObjects[static_cast<std::size_t>(n)]->transform())
            << c.reason;
        ASSERT_NE(MissionPoint::instance.get(), nullptr) << c.reason;
        EXPECT_EQ(MissionPoint::instance->gameObject().scene(), &runtime.scenes().activeScene()) << c.reason;
    }
}

// The unlock number is the level plus two, held at the largest int. Level 2147483646 would need
// 2147483648, so it gives the same key as the level above it. Level -1 gives 1, level -2 gives 0,
// and -3 would give -1, for which no key is written because the name would contain a minus sign.
TEST_F(GameplayTest, UnlockKeysSaturateAndNeverCarryASign) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* reason;
        int level;
        const char* key; ///< nullptr: no unlock key is written
    };
    const Case cases[] = {
        {"the highest level saturates instead of overflowing", kMax, "kex_m2147483647"},
        {"one below the highest saturates too", kMax - 1, "kex_m2147483647"},
        {"level -1 unlocks the first level item", -1, "kex_m1"},
        {"level -2 unlocks item 0", -2, "kex_m0"},
        {"a level below that unlocks nothing", -3, nullptr},
        {"so does the lowest one", std::numeric_limits<int>::min(), nullptr},
    };
    for (const Case& c : cases) {
        ProfileStore::instance().clearAll();
        CustomGameManager& game = play(0, c.level);
        game.MissionCompletedFunction();
        std::vector<std::string> unlocks;
        for (const ProfileEntry& e : ProfileStore::instance().list()) {
            // The key for the chosen mode, which play() writes, starts with the same letters and
            // has to be left out, or it would count as an unlock.
            if (e.key.starts_with("kex_m") && e.key != "kex_modeSlctd") {
                unlocks.push_back(e.key);
            }
        }
        // The complete list is compared, so a correct key accompanied by an extra one fails too.
        EXPECT_EQ(unlocks, c.key != nullptr ? std::vector<std::string>{c.key} : std::vector<std::string>{})
            << c.reason;
        EXPECT_TRUE(shown(game.CongratulationScreen)) << c.reason << ": the rest of the completion runs";
    }
}

// Decline itself does not have to restart time at once; the check comes after the step that brings
// the menu in. If the scale stayed at 0, anything the menu schedules on game time would wait
// forever.
TEST_F(GameplayTest, DecliningWhilePausedReachesTheMenuWithTimeRunning) {
    CustomGameManager& game = play(0, 4);
    game.Pause();
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    game.Decline();
    runtime.step(kFrame);
    EXPECT_EQ(activeScene(), "MainMenuBlockot");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the menu's delayed calls must be able to run";
}

TEST_F(GameplayTest, ASoundToggleThatOutlivesItsScreenReachesNothing) {
    GameObject& toggleObject = GameObject::create("SoundToggle");
    auto& toggle = toggleObject.addComponent<engine::Toggle>();
    GameObject& screenObject = GameObject::create("SettingsScreen");
    screenObject.addComponent<Settings>().SoundToggle = &toggle;
    // The screen connects to its toggle during this first frame, so the toggle field has to be set
    // before it, and changing the toggle earlier would not reach the profile.
    runtime.step(kFrame);
    toggle.setIsOn(true);
    ASSERT_EQ(ProfileStore::instance().readInt("PlaySounds", -1), 1) << "bound while the screen lives";
    // Destruction takes effect in the following step. The toggle is a separate object and lives
    // on, so a handler left on it would run with a screen that no longer exists.
    engine::Object::destroy(screenObject);
    runtime.step(kFrame);
    toggle.setIsOn(false);
    // Switching off would store 0 if the handler still ran, so the remaining 1 proves that it did
    // not. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(ProfileStore::instance().readInt("PlaySounds", -1), 1) << "the gone screen writes nothing";
}

// The mission number is static and so outlives the controller, which is gone once the menu is
// loaded. It changes from 7 to 0 in the click itself, before the next scene exists.
TEST_F(GameplayTest, CurrentMissionNumberSurvivesSceneChangesUntilTheMenuButtonResetsIt) {
    play(0, 7);
    ASSERT_EQ(CustomGameManager::currentMissionNumber, 7);
    // A menu seen before: only the first menu of a profile resets the mission number.
    ProfileStore::instance().writeInt("MissionSet", 1);
    runtime.scenes().loadScene(SceneNames::kMainMenu);
    runtime.step(kFrame);
    EXPECT_EQ(CustomGameManager::Instance.get(), nullptr) << "the controller ends with its scene";
    EXPECT_EQ(CustomGameManager::currentMissionNumber, 7);
    // Free roam keeps whatever the menu left.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 1);
    GameObject::find("MenuCanvas/GamePlayButton")->getComponent<engine::Button>()->click();
    EXPECT_EQ(CustomGameManager::currentMissionNumber, 0);
    runtime.step(kFrame);
    EXPECT_EQ(activeScene(), "Gameplay");
    EXPECT_EQ(CustomGameManager::currentMissionNumber, 0);
}

// One call updates three places that must agree: the visible model, the shooter's weapon and the
// melee weapon. The number is checked before any of them changes, so a refused number leaves the
// weapon in hand complete.
TEST_F(GameplayTest, WeaponsAreEquippedOneAtATimeAndDropped) {
    CustomGameManager& game = play(1, 0);
    auto* shooter = game.Player->getComponent<kit::ShooterManager>();
    auto* melee = game.Player->getComponent<kit::MeleeManager>();
    game.setWeapon(1);
    EXPECT_FALSE(game.myWeapon[0]->activeSelf());
    EXPECT_TRUE(game.myWeapon[1]->activeSelf());
    EXPECT_EQ(shooter->rightWeapon(), game.myWeapon[1].get());
    EXPECT_EQ(melee->rightWeapon(), game.myWeapon[1].get());
    engine::LogCapture log;
    game.setWeapon(9);
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(shooter->rightWeapon(), game.myWeapon[1].get()) << "an unknown weapon changes nothing";

    GameObject& pickup = GameObject::create("PickedGun");
    // A collected weapon is a separate object under the player, not one of the listed models.
    // Dropping has to deal with both: the models are switched off, while the collected one loses
    // its parent and is no longer held.
    pickup.transform().setParent(&game.Player->transform(), false);
    game.Player->getComponent<kit::WeaponCollector>()->collect(pickup);
    game.dropWeapon();
    for (const auto& w : game.myWeapon) {
        EXPECT_FALSE(w->activeSelf());
    }
    EXPECT_EQ(game.Player->getComponent<kit::WeaponCollector>()->heldWeapon(), nullptr);
    EXPECT_EQ(pickup.transform().parent(), nullptr) << "the dropped weapon stays in the world";
}

// The tank pad and shoot button appear together from one call. They are looked up by their path
// under the canvas, so the test also depends on those object names.
TEST_F(GameplayTest, PanelsAndTankControls) {
    CustomGameManager& game = play(1, 0);
    game.inventoryOn();
    EXPECT_TRUE(shown(game.inventoryUI));
    game.inventoryOff();
    EXPECT_FALSE(shown(game.inventoryUI));
    game.tankTouchPad(true);
    EXPECT_TRUE(GameObject::find("GameplayCanvas/TankTouchPad") != nullptr);
    EXPECT_TRUE(GameObject::find("GameplayCanvas/TankShootButton") != nullptr);
    game.tankTouchPad(false);
    EXPECT_EQ(GameObject::find("GameplayCanvas/TankTouchPad"), nullptr);
    game.missionObjectiveInGameplay();
    EXPECT_NE(GameObject::find("GameplayCanvas/MissionObjective"), nullptr);
}

// A profile without the key behaves like one that stores 0, so music starts muted until it is
// turned on. The store is cleared in each round, otherwise the third row's 1 could not be told
// from a leftover.
TEST_F(GameplayTest, MusicIsMutedExactlyWhenTheProfileSaysSo) {
    struct Case {
        bool hasKey;
        int playMusics;
        bool muted;
    };
    const Case cases[] = {{false, 0, true}, {true, 0, true}, {true, 1, false}};
    for (const Case& c : cases) {
        ProfileStore::instance().clearAll();
        if (c.hasKey) {
            ProfileStore::instance().writeInt("PlayMusics", c.playMusics);
        }
        CustomGameManager& game = play(1, 0);
        EXPECT_EQ(game.SoundManagerCustom->mute(), c.muted);
    }
}

// The loot box screen does not call the controller directly. The controller adds itself to a
// static listener list while it is enabled, and both ends of that are checked: one entry after the
// scene starts, none after disabling. An entry left behind would outlive the scene along with the
// list.
TEST_F(GameplayTest, LootBoxVideoGrantsStoreCashWhenAskedFor) {
    play(1, 0);
    auto& screen = *GameObject::find("GameplayCanvas/LootBoxScreen")->getComponent<LootBox::LootBoxScreen>();
    ASSERT_EQ(LootBox::LootBoxScreen::OpenBoxButton.size(), 1u) << "the controller listens while enabled";
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameCashKey, 100);

    // Opening a box asks the ad network first, and its answer picks the panel: no video available
    // leads to the notice without a cancel button, an available one leads to the offer.
    network->rewardedAvailable = false;
    screen.OnOpenBox();
    EXPECT_TRUE(screen.pnl_NoVideo->activeSelf());
    EXPECT_FALSE(screen.btn_Cancel->gameObject().activeSelf());
    EXPECT_FALSE(screen.pnl_WatchVideo->activeSelf());

    network->rewardedAvailable = true;
    screen.OnOpenBox();
    ASSERT_TRUE(screen.pnl_WatchVideo->activeInHierarchy());
    screen.btn_WatchVideo->click();
    EXPECT_EQ(network->count("showRewardedVideo"), 1);
    EXPECT_EQ(ads->_rewardValue, 200);
    // Store cash and game cash are separate keys. The grant first gives a fresh profile its 600
    // and then adds 200, while the 100 of game cash stays.
    EXPECT_EQ(ProfileStore::instance().readInt("TotalCash"), 800)
        << "written directly, before any video ends, on top of a fresh profile's 600";
    EXPECT_EQ(gameCash(), 100) << "game cash untouched";

    CustomGameManager::Instance->setEnabled(false);
    EXPECT_TRUE(LootBox::LootBoxScreen::OpenBoxButton.empty());
    CustomGameManager::Instance->setEnabled(true);
    // Without a network no video can be requested, and the cash is tied to the request, so calling
    // the controller directly adds nothing to the 800.
    AdsManager::Instance->setMediation(nullptr);
    CustomGameManager::Instance->OnWatchVideo();
    EXPECT_EQ(ProfileStore::instance().readInt("TotalCash"), 800) << "no video, no cash";
}

// Each opening prepares the watch button. If that added a handler without removing the previous
// one, three openings would make a single click ask for three videos and leave 1200 instead of
// 800.
TEST_F(GameplayTest, OpeningTheLootBoxAgainStillAsksForOneVideoPerClick) {
    play(0, 0);
    auto* screen = engine::findObjectOfType<LootBox::LootBoxScreen>(true);
    ASSERT_NE(screen, nullptr);
    network->rewardedAvailable = true;
    for (int open = 0; open < 3; ++open) {
        screen->OnOpenBox();
    }
    screen->btn_WatchVideo->click();
    EXPECT_EQ(network->count("showRewardedVideo"), 1);
    EXPECT_EQ(ProfileStore::instance().readInt("TotalCash"), 800) << "one grant of 200 on the fresh 600";
}

// Takes one gift along its whole path: the player enters the box's trigger, the screen remembers
// the box, the video is requested, its result brings the collect panel, and collecting pays out
// and closes the box for good. Leaving the trigger or dismissing the no-video panel drops the
// remembered box, so the player has to enter again before the next attempt.
TEST_F(GameplayTest, LootBoxOffersItsGiftOnceThroughTheScreenAndTheVideo) {
    play(1, 0);
    auto& screen = *GameObject::find("GameplayCanvas/LootBoxScreen")->getComponent<LootBox::LootBoxScreen>();
    auto& box = *GameObject::find("LootBox3")->getComponent<LootBox::LootBoxController>();
    ASSERT_EQ(box.gift, LootBox::GiftType::GameGrenade);
    // Fixes the gift at 3 so that the expected amounts are exact, since the box otherwise draws
    // its value from a range.
    box.SetGiftAttributes("Grenades", 3);
    // A negative stock as from a damaged profile: -5 plus 3 is -2, which is stored as 0.
    ProfileStore::instance().writeInt("Grenades", -5);
    GameObject& player = GameObject::create("Walker");
    player.setTag("Player");
    auto& body = player.addComponent<engine::SphereCollider>();
    GameObject& stranger = GameObject::create("Stranger");
    auto& strangerBody = stranger.addComponent<engine::SphereCollider>();

    box.onTriggerEnter(strangerBody);
    EXPECT_FALSE(screen.btn_OpenBox->gameObject().activeSelf()) << "only the player opens boxes";
    box.onTriggerEnter(body);
    ASSERT_TRUE(screen.btn_OpenBox->gameObject().activeSelf());
    EXPECT_EQ(screen.currentLootBox.get(), &box);
    box.onTriggerExit(body);
    EXPECT_FALSE(screen.btn_OpenBox->gameObject().activeSelf());
    EXPECT_EQ(screen.currentLootBox.get(), nullptr) << "leaving forgets the box";

    // No video: the no-video panel, closed by OK.
    box.onTriggerEnter(body);
    network->rewardedAvailable = false;
    screen.btn_OpenBox->click();
    ASSERT_TRUE(screen.pnl_NoVideo->activeInHierarchy());
    screen.btn_OK->click();
    EXPECT_FALSE(screen.pnl_NoVideo->activeSelf());
    EXPECT_EQ(screen.currentLootBox.get(), nullptr);

    box.onTriggerEnter(body);
    network->rewardedAvailable = true;
    screen.btn_OpenBox->click();
    ASSERT_TRUE(screen.pnl_WatchVideo->activeInHierarchy());
    screen.btn_WatchVideo->click();
    EXPECT_EQ(ProfileStore::instance().readInt("TotalCash"), 800) << "200 store cash at the request";
    EXPECT_FALSE(screen.pnl_CollectReward->activeSelf()) << "nothing to collect before the video ends";
    // Plays the network's part by reporting that the video earned its reward. The store cash came
    // at the request, but the box's own gift waits for this call and then for the collect click.
    ads->rewardedVideoRewarded();
    ASSERT_TRUE(screen.pnl_CollectReward->activeInHierarchy()) << "Completed brings the collect panel";
    EXPECT_FALSE(screen.pnl_WatchVideo->activeSelf());
    screen.btn_CollectReward->click();
    EXPECT_EQ(ProfileStore::instance().readInt("Grenades"), 0) << "3 on -5 floors at 0";
    EXPECT_TRUE(box.GetBoxStatus());
    EXPECT_FALSE(screen.pnl_CollectReward->activeSelf());

    // A late second result or click pays nothing more, and the box is not offered again.
    screen.VideoCompleted();
    screen.btn_CollectReward->click();
    box.GiveGiftToUser();
    // With a stock of 1, one more payout would show as 4. At the earlier value of 0 a repeated
    // grant would also have shown, but a repeated reset to 0 would not.
    ProfileStore::instance().writeInt("Grenades", 1);
    screen.VideoCompleted();
    box.GiveGiftToUser();
    EXPECT_EQ(ProfileStore::instance().readInt("Grenades"), 1);
    box.onTriggerExit(body);
    box.onTriggerEnter(body);
    EXPECT_FALSE(screen.btn_OpenBox->gameObject().activeSelf());
}

// The upper bound is excluded, so 10 to 13 yields 10, 11 or 12. The range 0 to 1 holds just the 0,
// and for 5 to 5 and 9 to 2, which hold no value at all, the first number is used as it stands.
// The 200 draws look for a value outside the bounds.
TEST(LootBoxController, GiftRangesIncludeTheLowerBoundOnly) {
    engine::Runtime runtime;
    auto& box = GameObject::create("Box").addComponent<LootBox::LootBoxController>();
    box.gift = LootBox::GiftType::DigitalCurrency;
    struct Case {
        int lo, hi;
    };
    for (const Case c : {Case{5, 5}, Case{9, 2}, Case{0, 1}}) {
        box.gifts.digitalCurrency = {"Dollars", c.lo, c.hi};
        box.InitBox();
        EXPECT_EQ(box.giftValue, c.lo) << "equal, reversed or one-wide ranges give the lower bound";
    }
    box.gifts.digitalCurrency = {"Dollars", 10, 13};
    for (int i = 0; i < 200; ++i) {
        box.InitBox();
        ASSERT_GE(box.giftValue, 10);
        ASSERT_LT(box.giftValue, 13);
    }
    EXPECT_EQ(box.giftKey, "Dollars");
}

// The enemy is turned about two axes, so a pickup that copied its whole pose would lie tilted.
// Position is taken over, rotation is not.
TEST_F(GameplayTest, EnemyCashDropTakesNoneOfTheEnemysTurn) {
    CustomGameManager& game = play(0, 8);
    GameObject& enemy = GameObject::create("Enemy");
    enemy.transform().setPosition({-2.0f, 1.0f, 4.0f});
    enemy.transform().setEulerAngles({0.0f, 90.0f, 30.0f});
    enemy.addComponent<kit::EnemyAI>().takeDamage(500.0f);
    GameObject* cash = GameObject::find("CashPickup(Clone)");
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->transform().position(), engine::Vector3(-2.0f, 1.0f, 4.0f));
    const engine::Quaternion turn = cash->transform().rotation();
    const engine::Quaternion none = engine::Quaternion::identity();
    // A quaternion and its negative describe the same rotation, so w may be 1 or -1 and its
    // magnitude is compared.
    EXPECT_NEAR(std::abs(turn.w), 1.0f, 1e-6f) << "spawned with no rotation";
    EXPECT_NEAR(turn.x, none.x, 1e-6f);
    EXPECT_NEAR(turn.y, none.y, 1e-6f);
    EXPECT_NEAR(turn.z, none.z, 1e-6f);
    (void)game;
}

// Valid ids run from 0 to one less than the number of models. The test takes the value just below,
// the one just above and a distant one, with weapon 1 in hand so that an unwanted change would
// show. A new log capture per id means that exactly one error is expected from each call.
TEST_F(GameplayTest, WeaponNumbersOutsideTheListAreLoggedAndChangeNothing) {
    CustomGameManager& game = play(0, 0);
    game.setWeapon(1);
    ASSERT_TRUE(shown(game.myWeapon[1]));
    // The three guns and the knife are ids 0 to 3; the first id past them is out of the list.
    const int pastTheEnd = static_cast<int>(game.myWeapon.size());
    ASSERT_EQ(pastTheEnd, 4);
    for (const int x : {-1, pastTheEnd, 1000}) {
        engine::LogCapture log;
        game.setWeapon(x);
        EXPECT_EQ(log.texts(engine::LogLevel::Error),
                  std::vector<std::string>{"CustomGameManager: no weapon model " + std::to_string(x)});
        EXPECT_FALSE(shown(game.myWeapon[0])) << x;
        EXPECT_TRUE(shown(game.myWeapon[1])) << "weapon " << x << " leaves the one in hand";
        EXPECT_FALSE(shown(game.myWeapon[2])) << x;
    }
}

// Uses a bare controller with lists of three entries and level 5, so each lookup by mission number
// runs past the end. Every missing entry is logged under its list's name and only that step is
// left out. The order of the checks follows the controller's life: added, first frame, accepted,
// completed.
TEST(CustomGameManagerSceneErrorsTest, PerMissionSettingsShorterThanNineAreLoggedAndSkipped) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    // The level has to be stored before the controller is added, because the spawn point is looked
    // up during the adding itself. The first message is expected before a single frame has run.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, 5);
    engine::Runtime runtime;
    engine::LogCapture log;
    GameObject& root = GameObject::create("GameManager");
    auto& manager = root.addComponent<CustomGameManager>();
    EXPECT_EQ(log.count("CustomGameManager: SpawnPoint has no entry 5"), 1)
        << "the scene set no spawn points";
    for (int i = 0; i < 3; ++i) {
        manager.MissionObjects.emplace_back(&GameObject::create("Mission" + std::to_string(i)));
        manager.MissionStartObject.emplace_back(&GameObject::create("Start" + std::to_string(i)));
        manager.MissionCash.push_back(100);
    }
    // The mission roots are looked up in the first frame, later than the spawn point, which is why
    // lists filled after adding the component still count.
    runtime.step(kFrame);
    EXPECT_EQ(log.count("CustomGameManager: MissionObjects has no entry 5"), 1);
    manager.AcceptButton();
    EXPECT_EQ(log.count("CustomGameManager: MissionStartObject has no entry 5"), 1);
    EXPECT_TRUE(manager.isMissionStart) << "the rest of the acceptance runs";
    manager.MissionCompletedFunction();
    EXPECT_EQ(log.count("CustomGameManager: MissionCash has no entry 5"), 1);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey), 0)
        << "a mission without a reward entry pays nothing";
    EXPECT_EQ(ProfileStore::instance().readInt("kex_m7"), 1) << "the unlock still follows the chosen level";
}

// The character hooks belong to the scene and can run when no controller is registered. Deaths and
// button requests must then pass without effect, and the same holds for the fade and for a
// controller that has no HUD to write the failure text into.
TEST(CustomGameManagerSceneErrorsTest, WithoutAControllerTheHooksTheFadeAndTheFailureTextAreSkipped) {
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    engine::Runtime runtime;
    installCharacterHooks(runtime.scenes().activeScene());
    ASSERT_EQ(CustomGameManager::Instance.get(), nullptr);

    GameObject& player = GameObject::create("Player");
    player.addComponent<kit::ThirdPersonController>().takeDamage(1000.0f);
    GameObject& enemy = GameObject::create("Enemy");
    enemy.addComponent<kit::EnemyAI>().takeDamage(1000.0f);
    kit::CharacterEvents* events =
        runtime.scenes().activeScene().extension<kit::CharacterEventHub>().events();
    ASSERT_NE(events, nullptr);
    events->actionButtonShown(true);
    // Six seconds go past both delays used in gameplay, three for the failure panel and five for
    // the body, so delayed calls are exercised without a controller as well.
    runtime.runFor(6.0f, kFrame);
    EXPECT_EQ(GameObject::find("CashPickup(Clone)"), nullptr) << "no controller, no cash template";

    // The arrest fade shows the controller's arrest animation only while there is a controller.
    GameObject& fadeObject = GameObject::create("Fade");
    auto& fade = fadeObject.addComponent<FadePim>();
    GameObject& fader = GameObject::create("Fader");
    fader.addComponent<engine::Image>();
    fade.fader = &fader;
    runtime.step(kFrame);
    fade.fadeIn();
    runtime.runFor(4.0f, kFrame);
    EXPECT_FALSE(fade.fadingOut()) << "the fade went in and out again";

    // A controller without the HUD still fails the mission on drowning.
    GameObject& root = GameObject::create("GameManager");
    auto& manager = root.addComponent<CustomGameManager>();
    GameObject& failed = GameObject::create("MissionFailedPanel");
    // The panel starts hidden, so finding it active afterwards can only come from the failure.
    failed.setActive(false);
    manager.MissionFailedPanel = &failed;
    ASSERT_EQ(UIGamePlayManager::Instance.get(), nullptr);
    manager.GameOverFunction(true);
    EXPECT_TRUE(failed.activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The failure left time stopped, and nothing in this test resumes the game, so the scale is
    // put back by hand.
    engine::Time::setTimeScale(1.0f);
}

// Neither object may rely on the other existing when it is created. With the controller first
// there is no locator yet when the component is added, so aiming has to wait for the first frame.
// Both orders must end with the same target and a visible pointer.
TEST(TargetArrowOrderTest, TheStartArrowAimsAtTheMissionWhicheverIsCreatedFirst) {
    for (const bool locatorFirst : {true, false}) {
        SCOPED_TRACE(locatorFirst ? "locator created first" : "controller created first");
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        // Clears a locator left registered by an earlier round or test, which could otherwise be
        // taken for the new one.
        TargetLocator::instance = nullptr;
        engine::Runtime runtime;
        engine::LogCapture quiet; // the bare controller logs its missing per-mission settings
        TargetLocator* locator = nullptr;
        auto addLocator = [&locator] {
            GameObject& arrow = GameObject::create("TargetLocator");
            locator = &arrow.addComponent<TargetLocator>();
            GameObject& pointer = GameObject::create("Pointer");
            pointer.transform().setParent(&arrow.transform(), false);
            pointer.setActive(false);
            locator->Pointer = &pointer.transform();
        };
        GameObject& mission = GameObject::create("Mission0");
        // The mission and the pointer both start hidden, so the visible pointer at the end is the
        // controller's doing and not the initial state.
        mission.setActive(false);
        if (locatorFirst) {
            addLocator();
        }
        auto& manager = GameObject::create("GameManager").addComponent<CustomGameManager>();
        manager.MissionObjects.emplace_back(&mission);
        if (!locatorFirst) {
            addLocator();
        }
        runtime.step(kFrame);
        ASSERT_EQ(TargetLocator::instance.get(), locator);
        EXPECT_EQ(locator->target.get(), &mission.transform());
        EXPECT_TRUE(locator->canShowTarget);
        EXPECT_TRUE(locator->Pointer->gameObject().activeSelf());
    }
}

/// Lists every setting by name, and writes paths into the reference settings named in `paths`.
class SettingsWriter : public engine::FieldVisitorBase {
  public:
    std::vector<std::string> names;
    std::map<std::string, std::string> paths;
    std::map<std::string, std::vector<std::string>> listPaths;
    std::map<std::string, engine::GameObject*> seen;

    // Names are collected in the order of the visit. The overloads here cover flags, single
    // references and lists of references, so those are the settings that appear in the list.
    void field(std::string_view name, bool&) override { names.emplace_back(name); }
    void field(std::string_view name, engine::NodeReference& ref) override {
        names.emplace_back(name);
        // The current object is noted before any path is written, so the record shows the value
        // the component had when it was visited.
        seen[std::string(name)] = ref.get();
        if (const auto it = paths.find(std::string(name)); it != paths.end()) {
            ref.setPath(it->second);
        }
    }
    void field(std::string_view name, std::vector<engine::NodeReference>& refs) override {
        names.emplace_back(name);
        if (const auto it = listPaths.find(std::string(name)); it != listPaths.end()) {
            // The list is replaced, not extended, so an entry's index equals its position among
            // the given paths.
            refs.clear();
            for (const std::string& path : it->second) {
                refs.emplace_back(path);
            }
        }
    }
};

// Plays a scene loader's part in two stages. Visiting the fields only stores paths; the objects
// are found when the references are resolved, once all of them exist. A path without a leading
// slash is looked up below the controller's own object, and one with a slash from the scene's
// root.
TEST(CustomGameManagerFieldsTest, EverySettingIsListedAndPathsFromASceneFileLandInIt) {
    engine::Runtime runtime;
    GameObject& root = GameObject::create("GameManager");
    auto& manager = root.addComponent<CustomGameManager>();
    GameObject& pause = GameObject::create("PausePanel");
    pause.transform().setParent(&root.transform(), false);
    GameObject& reward = GameObject::create("Reward");
    reward.transform().setParent(&root.transform(), false);
    auto& rewardText = reward.addComponent<engine::Text>();
    GameObject& pistol = GameObject::create("Pistol");
    GameObject& smg = GameObject::create("SMG");
    GameObject& player = GameObject::create("Player");

    SettingsWriter writer;
    writer.paths = {{"PausePanel", "PausePanel"}, {"MissionReward", "Reward"}};
    writer.listPaths = {{"myWeapon", {"/Pistol", "/SMG", "/Missing"}}};
    manager.Player = &player;
    manager.fields(writer);
    // Order and spelling both count, since the names are the ones a scene file uses. Renaming a
    // setting, or moving it in the visit, has to be matched here.
    EXPECT_EQ(writer.names, (std::vector<std::string>{"modes",
                                                      "Player",
                                                      "ShowHidePanel",
                                                      "MissionHandlerPanel",
                                                      "PausePanel",
                                                      "CongratulationScreen",
                                                      "MissionFailedPanel",
                                                      "MissionReward",
                                                      "actionBtn",
                                                      "arrestedAnim",
                                                      "fadePim",
                                                      "checkPointText",
                                                      "checkCountershow",
                                                      "isMissionStart",
                                                      "loading",
                                                      "SoundManagerCustom",
                                                      "myWeapon",
                                                      "inventoryUI",
                                                      "touchPadZ",
                                                      "tankShootBtn",
                                                      "misssionObjectiveText"}));
    EXPECT_EQ(writer.seen["Player"], &player) << "what code set is what a reader sees";

    engine::LogCapture log;
    GameObject* objects[] = {&root};
    engine::resolveNodeReferences(std::span<GameObject* const>(objects));
    EXPECT_EQ(manager.PausePanel.get(), &pause);
    EXPECT_EQ(manager.MissionReward.get(), &rewardText) << "a component setting takes the object's component";
    // The path that finds nothing keeps its slot as an empty reference. If it were dropped, the
    // models after a missing one would move down and answer to the wrong weapon number.
    ASSERT_EQ(manager.myWeapon.size(), 3u);
    EXPECT_EQ(manager.myWeapon[0].get(), &pistol);
    EXPECT_EQ(manager.myWeapon[1].get(), &smg);
    EXPECT_EQ(manager.myWeapon[2].get(), nullptr);
    EXPECT_EQ(log.countContaining("/Missing"), 1) << "one warning names the path that finds nothing";
    EXPECT_EQ(manager.Player.get(), &player) << "a setting code made keeps its value";

    // The setting was filled from a path a moment ago. A visit after clearing must not look that
    // path up again and bring the panel back.
    manager.PausePanel = nullptr;
    SettingsWriter reader;
    manager.fields(reader);
    EXPECT_EQ(manager.PausePanel.get(), nullptr) << "clearing a setting in code sticks";
    EXPECT_EQ(reader.seen["PausePanel"], nullptr);
}

TEST_F(GameplayTest, WithoutAnAdsManagerEveryAdsStepIsSkipped) {
    engine::Object::destroy(ads->gameObject());
    // The manager is removed in this step, before gameplay loads, so the controller starts without
    // one. The fixture's pointer to it must not be used from here on.
    runtime.step(kFrame);
    ASSERT_EQ(AdsManager::Instance.get(), nullptr);
    CustomGameManager& game = play(0, 0);
    game.MissionCompletedFunction();
    game.GameOverFunction(true);
    game.Pause();
    game.OnOpenBox();
    game.OnWatchVideo();
    EXPECT_TRUE(shown(game.MissionFailedPanel));
    // Without a manager no video can be requested, so not even the starting 600 is written and the
    // read falls back to 0. The mission flow in the lines above runs on regardless.
    EXPECT_EQ(ProfileStore::instance().readInt("TotalCash"), 0);
}

} // namespace
} // namespace kex
