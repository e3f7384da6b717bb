/*
 * Plays the Gameplay scene frame by frame and checks its people: walkers who must stay on the
 * baked mesh, and gangsters who wait hidden, drop in or die for a mission. The fixture clears the
 * profile, registers the components and scenes, and puts an AdsManager with a scripted network in
 * place before a scene loads. Each test then calls play(), which stores the level, loads the scene
 * and runs one frame, so that objects can be looked up. After that the tests advance the shared
 * runtime by simulated seconds and compare positions, tags and ad request counts.
 */
#include "kits/character/enemy_ai.hpp"
#include "kits/navigation/nav_mesh.hpp"

#include "ads/ads_manager.hpp"
#include "ai/ai_character_control.hpp"
#include "ai/free_roaming_ai.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/scene_names.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/object.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/scripted_mediation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

/// The game's "Gameplay" scene in free roam, in the real city, with its people.
class GameplayPeopleTest : public ::testing::Test {
  protected:
    // Order matters: the components and scenes are registered before play() can load one. The
    // mission number is static, so a value left by an earlier test is reset here. Seed 7 makes the
    // random choices of a run repeatable, and TearDown puts seed 0 back so later tests don't
    // inherit it. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        registerGameComponents();
        addGameScenes(runtime.scenes());
        ads = &GameObject::create("AdsManager").addComponent<AdsManager>();
        ads->setMediation(network);
        CustomGameManager::currentMissionNumber = 0;
        engine::Random::initState(7);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 0);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, 0);
    }
    void TearDown() override { engine::Random::initState(0); }

    // The level is stored before the load so that the starting scene finds it; this also
    // overwrites the 0 from SetUp. The single step runs the first frame, which the lookups in the
    // tests rely on.
    void play(int level = 0) {
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, level);
        runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
        runtime.step(kFrame);
    }

    // Collects direct children only. An unknown root gives an empty list rather than a failure, so
    // callers must check what they got.
    static std::vector<GameObject*> childrenOf(const char* root) {
        std::vector<GameObject*> out;
        if (GameObject* go = GameObject::find(root)) {
            for (engine::Transform* c : go->transform().children()) {
                out.push_back(&c->gameObject());
            }
        }
        return out;
    }

    engine::Runtime runtime;
    std::shared_ptr<test::ScriptedMediation> network = std::make_shared<test::ScriptedMediation>();
    AdsManager* ads{nullptr};
};

TEST_F(GameplayPeopleTest, AMinuteInTheCityRunsWithoutAnErrorAndItsPeopleWalkTheBakedMesh) {
    engine::LogCapture log;
    play();
    kit::NavMesh* mesh = kit::NavMesh::of(engine::SceneManager::GetActiveScene());
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->hasMesh()) << mesh->error();
    EXPECT_EQ(log.countContaining("Navigation: "), 0)
        << "the city's baked mesh is stale: bake it again with "
           "kexcity nav content/city/city.gltf --bake content/city/city.nav";

    // A Ref and not a plain pointer, because a person can be destroyed during the minute; get()
    // then gives null. The position is copied now, as the transform moves on.
    struct Start {
        engine::Ref<GameObject> person;
        Vector3 at;
    };
    std::vector<Start> start;
    int civilians = 0;
    int pedestrians = 0;
    for (GameObject* p : childrenOf("People")) {
        start.push_back({p, p->transform().position()});
        civilians += p->getComponent<AICharacterControl>() != nullptr ? 1 : 0;
        pedestrians += p->getComponent<FreeRoamingAI>() != nullptr ? 1 : 0;
        if (p->getComponent<AICharacterControl>() != nullptr) {
            EXPECT_EQ(p->tag(), "Human");
        }
    }
    EXPECT_GE(civilians, 10);
    EXPECT_GE(pedestrians, 10);

    // 60 s in steps of 1/60 s, about 3600 frames.
    runtime.runFor(60.0f, kFrame);

    std::vector<std::string> errors;
    // Only entries at Error level count; warnings do not fail the test.
    for (const engine::LogEntry& e : log.entries()) {
        if (e.level == engine::LogLevel::Error) {
            errors.push_back(e.text);
        }
    }
    // The message after << is built only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    int walked = 0;
    int alive = 0;
    int civiliansWalked = 0;
    int civiliansAlive = 0;
    for (const Start& s : start) {
        GameObject* person = s.person.get();
        if (person == nullptr) {
            continue; // run over by the traffic, and its body removed
        }
        ++alive;
        const Vector3 from = s.at;
        SCOPED_TRACE(person->name());
        const Vector3 at = person->transform().position();
        ASSERT_TRUE(at.isFinite());
        // Still on the mesh: its nearest mesh point lies under its feet.
        const auto hit = mesh->samplePosition(at, 1.0f, kit::kAllAreas);
        EXPECT_TRUE(hit.has_value()) << "off the mesh at " << at.x << ", " << at.y << ", " << at.z;
        // Height is dropped, so only ground distance counts. A move of (6, 3, 8) becomes (6, 0,
        // 8), 10 long, which is not more than 10 and does not count as walked.
        Vector3 moved = at - from;
        moved.y = 0.0f;
        walked += moved.magnitude() > 10.0f ? 1 : 0;
        if (person->getComponent<AICharacterControl>() != nullptr) {
            ++civiliansAlive;
            civiliansWalked += moved.magnitude() > 10.0f ? 1 : 0;
        }
    }
    // Integer arithmetic rounds the limit down: of 25 people at least 75 / 4 = 18 must be left.
    // The next two limits are taken from the survivors, so people lost to the traffic don't count
    // as standing still.
    EXPECT_GE(alive, static_cast<int>(start.size()) * 3 / 4);
    EXPECT_GE(walked, alive * 3 / 4) << "most people walked off along the streets";
    EXPECT_GE(civiliansWalked, civiliansAlive * 3 / 4) << "the civilians too, at their half-speed walk";
}

TEST_F(GameplayPeopleTest, TheGangHoldsItsPlacesAndTheSpawnerDropsLifeSizeGangstersWhoLand) {
    play();
    // Mission 7's five, waiting hidden with its start objects; the spawner's arrive one per 20 s.
    CustomGameManager& manager = *CustomGameManager::Instance;
    // Index 7 is read next, so the list needs at least eight entries.
    ASSERT_GT(manager.MissionStartObject.size(), 7u);
    GameObject* start = manager.MissionStartObject[7].get();
    ASSERT_NE(start, nullptr);
    int gangsters = 0;
    for (engine::Transform* c : start->transform().children()) {
        gangsters += c->gameObject().compareTag("Enemy") ? 1 : 0;
    }
    EXPECT_EQ(gangsters, 5);
    EXPECT_FALSE(start->activeInHierarchy());

    // Drops come at 20 s and 40 s, and the next is due at 60 s, so 45 s leaves exactly two. The
    // five hidden gangsters carry the same tag; the count of two also shows that the tag search
    // passes over inactive objects.
    runtime.runFor(45.0f, kFrame);
    std::vector<GameObject*> dropped = GameObject::findGameObjectsWithTag("Enemy");
    ASSERT_EQ(dropped.size(), 2u) << "one at 20 s and one at 40 s";
    kit::NavMesh* mesh = kit::NavMesh::of(engine::SceneManager::GetActiveScene());
    for (GameObject* g : dropped) {
        SCOPED_TRACE(g->name());
        const Vector3 scale = g->transform().localScale();
        EXPECT_FLOAT_EQ(scale.x, 1.0f);
        EXPECT_FLOAT_EQ(scale.y, 1.0f);
        EXPECT_FLOAT_EQ(scale.z, 1.0f);
        EXPECT_TRUE(mesh->samplePosition(g->transform().position(), 1.0f, kit::kAllAreas).has_value())
            << "landed on the yard";
    }
}

TEST_F(GameplayPeopleTest, AcceptingMissionSevenWakesItsFiveGangstersAndTheirFiveDeathsCompleteIt) {
    play(7);
    CustomGameManager& game = *CustomGameManager::Instance;
    game.MissionHandlerPanel->setActive(true);
    game.AcceptButton();
    runtime.runFor(1.0f, kFrame);
    std::vector<GameObject*> gang;
    for (engine::Transform* c : game.MissionStartObject[7]->transform().children()) {
        // Both conditions are needed: the tag skips other children of the start object, and the
        // active check proves that accepting the mission woke them.
        if (c->gameObject().compareTag("Enemy") && c->gameObject().activeInHierarchy()) {
            gang.push_back(&c->gameObject());
        }
    }
    ASSERT_EQ(gang.size(), 5u);
    for (std::size_t i = 0; i < gang.size(); ++i) {
        // Checked before every hit, so completion after one to four deaths would be caught. The
        // step after each hit gives the game a frame to count the death.
        EXPECT_EQ(ads->requestCount("OnGameComplete"), 0) << i << " of five down";
        gang[i]->getComponent<kit::EnemyAI>()->takeDamage(1000.0f);
        runtime.step(kFrame);
    }
    EXPECT_EQ(ads->requestCount("OnGameComplete"), 1) << "the fifth completes the mission";
    // Bodies stay for a while after death, so the removal is checked only after six more seconds.
    runtime.runFor(6.0f, kFrame);
    EXPECT_EQ(GameObject::find("Gangster0"), nullptr) << "the bodies are removed";
}

} // namespace
} // namespace kex
