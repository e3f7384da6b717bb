/*
 * Instantiates the civilian, pedestrian and gangster templates on a small navigable street and
 * checks their behaviour over simulated time. SetUp registers the components, builds the street
 * and adds the templates, in that order, before a test creates anyone. Two of the tests also
 * capture the log from before the first instantiation and fail on any entry that is not
 * informational.
 */
#include "kits/character/enemy_ai.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"

#include "ai/ai_character_control.hpp"
#include "ai/free_roaming_ai.hpp"
#include "ai/spawner.hpp"
#include "game/character_templates.hpp"
#include "game/game_components.hpp"
#include "game/people_templates.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

/// The people's templates on the small block's street.
class PeopleTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameComponents();
        kextest::NavBlock::build();
        addPeopleTemplates();
    }
    GameObject& make(std::string_view name, const Vector3& at = {-10, 0, -14}) {
        // The loaded prefab is dereferenced at once, so the name must be one that
        // addPeopleTemplates has registered.
        GameObject* go = engine::instantiate(*engine::Resources::load<engine::Prefab>(std::string(name)), at);
        EXPECT_NE(go, nullptr);
        return *go;
    }
    /// A blow of the player's: a trigger tagged as its hit boxes are.
    engine::Collider& blow(int percentage) {
        // The collider is handed straight to meleeHit, so the test does not depend on physics
        // finding a contact. It sits 1 m up and 1 m north of where make() puts a person by
        // default.
        GameObject& go = GameObject::create("fist");
        go.setTag("Ignore Ragdoll");
        go.transform().setPosition({-10, 1, -13});
        auto& box = go.addComponent<engine::BoxCollider>();
        box.setIsTrigger(true);
        go.addComponent<kit::HitBox>().damagePercentage = percentage;
        return box;
    }
    engine::Runtime runtime;
};

TEST_F(PeopleTemplatesTest, ACivilianBleedsPleadsAndDiesIntoARagdollWithoutAWarning) {
    // Created before the civilian, so that warnings raised while the template is instantiated are
    // caught too.
    engine::LogCapture log;
    GameObject& civilian = make(kCivilianTemplate);
    runtime.runFor(0.5f, kFrame);
    auto* ai = civilian.getComponent<AICharacterControl>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(civilian.tag(), "Human");
    EXPECT_FALSE(ai->deathSoundClips.empty());
    EXPECT_FALSE(ai->DontKillMe.empty());
    for (const auto& clip : ai->DontKillMe) {
        EXPECT_GT(clip->length(), 0.0f) << clip->name();
    }

    // The wound comes before the killing blow because the plea and the blood are checked on a
    // civilian who has been shot, and the blood must be gone again 1.1 s later.
    ai->OnBulletEffect(40, {});
    runtime.step(kFrame);
    EXPECT_TRUE(civilian.getComponent<engine::AudioSource>()->isPlaying()) << "a plea";
    GameObject* blood = GameObject::find("BloodParticle(Clone)");
    ASSERT_NE(blood, nullptr);
    EXPECT_NE(blood->getComponent<engine::ParticleSystem>(), nullptr);
    runtime.runFor(1.1f, kFrame);
    EXPECT_EQ(GameObject::find("BloodParticle(Clone)"), nullptr) << "the blood lasts a second";

    ai->meleeHit(blow(100));
    EXPECT_TRUE(ai->dead());
    // The body is looked for after one more frame, not directly after the blow.
    runtime.step(kFrame);
    GameObject* body = GameObject::find("Ragdoll(Clone)");
    ASSERT_NE(body, nullptr) << "a melee death leaves the dead body";
    EXPECT_GE(body->transform().children().size(), 10u);
    for (const engine::LogEntry& e : log.entries()) {
        EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
    }
}

TEST_F(PeopleTemplatesTest, APedestrianAndAGangsterWalkTheBlockWithoutAWarning) {
    engine::LogCapture log;
    GameObject& walker = make(kPedestrianTemplate);
    GameObject& gangster = make(kGangsterTemplate, {10, 0, -14});
    armWithPistol(gangster);
    runtime.runFor(3.0f, kFrame);
    EXPECT_NE(walker.getComponent<FreeRoamingAI>(), nullptr);
    EXPECT_EQ(gangster.tag(), "Enemy");
    EXPECT_NE(gangster.getComponent<kit::EnemyAI>(), nullptr);
    EXPECT_TRUE(walker.getComponent<kit::NavMeshAgent>()->isOnNavMesh());
    EXPECT_TRUE(gangster.getComponent<kit::NavMeshAgent>()->isOnNavMesh());
    // Height is left out, so settling onto the ground does not count as walking; more than 1 m
    // along the street in 3 s does.
    Vector3 moved = walker.transform().position() - Vector3{-10, 0, -14};
    moved.y = 0;
    EXPECT_GT(moved.magnitude(), 1.0f) << "it set off";
    for (const engine::LogEntry& e : log.entries()) {
        EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
    }
}

TEST_F(PeopleTemplatesTest, TheSpawnersGangsterArrivesLifeSizeWhateverItIsScaledBy) {
    GameObject& spawnerObject = GameObject::create("Spawner");
    spawnerObject.transform().setPosition({-10, 0, -14});
    auto& spawner = spawnerObject.addComponent<Spawner>();
    spawner.ObjectSpawn = engine::Resources::load<engine::Prefab>(std::string(kDroppedGangsterTemplate));
    // One gangster after 0.1 s: the 0.2 s run below is long enough for him to appear, and exactly
    // one object tagged "Enemy" is then expected.
    spawner.ObjectCount = 1;
    spawner.Radiun = 2;
    spawner.TimeSpawn = 0.1f;
    runtime.runFor(0.2f, kFrame);
    std::vector<GameObject*> dropped = GameObject::findGameObjectsWithTag("Enemy");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->transform().localScale(), Vector3(1, 1, 1));
    // At 9.81 m/s² a fall of 20 m takes about 2 s, so 4 s leaves time to land and get onto the
    // navigation mesh.
    runtime.runFor(4.0f, kFrame);
    EXPECT_LT(dropped[0]->transform().position().y, 1.0f) << "it fell the 20 m and stands on the street";
    EXPECT_TRUE(dropped[0]->getComponent<kit::NavMeshAgent>()->isOnNavMesh());
}

} // namespace
} // namespace kex
