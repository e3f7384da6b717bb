/*
 * Runs an AI character against a player on the small block and checks how it sees, hears, chases,
 * searches, fights and dies. SetUp places the player; addCharacter then builds either an armed
 * enemy or a plain walker, and run advances the frames while recording the changes of state. Sight
 * leads to Chase and then Attack, while a lost target or a heard shot leads to Search, which ends
 * in Idle if nobody is found. Death is driven through the enemy's health component, and the
 * controller answers by leaving a dead body behind. Loops that add an enemy per case remove it
 * again so that the next one starts alone.
 */
#include "kits/character/character_mover.hpp"
#include "kits/character/enemy_ai.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/projectile.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"

#include "ai/ai_controller.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"
#include "support/walker_body.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::AiState;

constexpr float kFrame = 1.0f / 60.0f;

/// The small city block with a player standing still and one walking, fist-fighting character.
class AiControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kextest::NavBlock::build();
        player = &GameObject::create("Player");
        player->setTag("Player");
        // Ten metres straight ahead of the spot (-10, 0, -14) where most tests put their
        // character, which faces +z.
        player->transform().setPosition({-10, 0, -4});
        auto& capsule = player->addComponent<engine::CapsuleCollider>();
        capsule.setRadius(0.3f);
        capsule.setHeight(1.8f);
        capsule.setCenter({0, 0.9f, 0});
        // Kinematic, so neither blows nor contact push the player away and the distances in the
        // tests hold.
        player->addComponent<engine::Rigidbody>().setIsKinematic(true);
        // The player carries the same health component as an enemy, which gives the fists
        // something to damage and the tests a number to read.
        playerHealth = &player->addComponent<kit::EnemyAI>();
    }

    /// A character at at facing +z turned by yawDegrees; an enemy unless asked otherwise.
    kex::AiController& addCharacter(const Vector3& at, float yawDegrees = 0.0f, bool enemy = true) {
        GameObject& go = GameObject::create(enemy ? "Gangster" : "Walker");
        // A walker gets none of the following: no tag, no health, no melee manager and no fist.
        // The pedestrian test relies on that difference.
        if (enemy) {
            go.setTag("Enemy");
        }
        go.transform().setPosition(at);
        go.transform().setRotation(engine::Quaternion::euler(0, yawDegrees, 0));
        kextest::addWalkerBody(go);
        auto& agent = go.addComponent<kit::NavMeshAgent>();
        agent.radius = 0.35f;
        agent.speed = 3.0f;
        if (enemy) {
            // Points to the enemy added last; it is no longer valid once that enemy is destroyed.
            enemyHealth = &go.addComponent<kit::EnemyAI>();
            go.addComponent<kit::MeleeManager>();
            GameObject& fist = GameObject::create("fist");
            fist.setTag("Ignore Ragdoll");
            fist.transform().setParent(&go.transform(), false);
            fist.transform().setLocalPosition({0, 1.0f, 0.8f});
            fist.addComponent<engine::Rigidbody>().setIsKinematic(true);
            auto& box = fist.addComponent<engine::BoxCollider>();
            // Centred 0.8 m ahead and 1.2 m long, the fist covers 0.2 to 1.4 m in front of the
            // body, a little beyond the attack range of 1.2 m, so a blow struck at the edge of the
            // range still lands.
            box.setSize({0.4f, 0.4f, 1.2f});
            box.setIsTrigger(true);
            fist.addComponent<kit::HitBox>().damagePercentage = 100;
        }
        // Added last, when the agent, health and melee manager are already on the object.
        auto& ai = go.addComponent<kex::AiController>();
        ai.attackRange = 1.2f;
        return ai;
    }

    /// Runs seconds of frames; the states the controller went through, in order, without repeats.
    std::vector<AiState> run(float seconds, const kex::AiController* watched = nullptr) {
        std::vector<AiState> seen;
        for (float t = 0; t < seconds; t += kFrame) {
            runtime.step(kFrame);
            // The state is sampled after each frame and stored only when it differs from the
            // previous one. A state may thus appear again later in the list, and one that comes
            // and goes within a single frame is missed. Without a watched controller the list
            // stays empty.
            if (watched != nullptr && (seen.empty() || seen.back() != watched->state())) {
                seen.push_back(watched->state());
            }
        }
        return seen;
    }

    engine::Runtime runtime;
    GameObject* player{nullptr};
    kit::EnemyAI* playerHealth{nullptr};
    kit::EnemyAI* enemyHealth{nullptr};
};

TEST_F(AiControllerTest, SeesThePlayerByRangeFieldOfViewAndLineOfSight) {
    struct Case {
        Vector3 enemy;
        float yaw;
        Vector3 player;
        bool sees;
        const char* why;
    };
    // Each refusal has a single cause. The building row is 24 m straight ahead, inside the 25 m
    // range and the cone, so nothing but the wall can hide the player; both rows off the nose are
    // 10 m away, so only the angle differs. The low wall row turns the enemy by 90 degrees to face
    // +x.
    const Case cases[] = {
        {{-10, 0, -14}, 0, {-10, 0, -4}, true, "10 m straight ahead on open street"},
        {{-10, 0, -14}, 0, {-10, 0, -30}, false, "right behind"},
        {{-10, 0, -14}, 0, {-10, 0, 12}, false, "26 m ahead, past the 25 m sight range"},
        {{-10, 0, -14},
         0,
         {-2.34f, 0, -7.57f},
         true,
         "50 degrees off the nose, inside the 60 degree half-cone"},
        {{-10, 0, -14}, 0, {-0.6f, 0, -10.6f}, false, "70 degrees off the nose"},
        {{0, 0, -12}, 0, {0, 0, 12}, false, "the building stands between"},
        {{10, 0, 0}, 90, {20, 0, 0}, true, "eyes see over a waist-high wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        kex::AiController& ai = addCharacter(c.enemy, c.yaw);
        ai.sightRange = 25.0f;
        player->transform().setPosition(c.player);
        // One frame lets the new enemy start and the moved player take effect before the sight
        // check.
        runtime.step(kFrame);
        EXPECT_EQ(ai.canSeeTarget(), c.sees);
        // Immediate removal keeps this enemy from standing in the way of the next case.
        engine::Object::destroyImmediate(ai.gameObject());
    }
}

TEST_F(AiControllerTest, ChasesOnItsAgentAndStrikesThePlayerInReach) {
    kex::AiController& ai = addCharacter({-10, 0, -14});
    // Closing 10 m at 3 m/s takes a little over three seconds, which leaves plenty of the ten for
    // blows.
    const auto states = run(10.0f, &ai);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0], AiState::Chase) << "the player stands in plain view";
    EXPECT_NE(std::find(states.begin(), states.end(), AiState::Attack), states.end());
    const Vector3 gap = player->transform().position() - ai.transform().position();
    EXPECT_LT(gap.magnitude(), 2.0f) << "it came up to the player";
    EXPECT_LT(playerHealth->currentHealth, 100.0f) << "its fist landed";
}

TEST_F(AiControllerTest, HearsAShotWithinItsRadiusAndTurnsToFindTheShooter) {
    struct Case {
        float behind;
        bool heard;
    };
    // The player outlives the first enemy's blows, so the second case still has one.
    playerHealth->maxHealth = 1e6f;
    playerHealth->currentHealth = 1e6f;
    // The two distances lie on either side of the hearing radius, and both are behind the enemy so
    // that sight plays no part.
    for (const Case c : {Case{10.0f, true}, Case{35.0f, false}}) {
        SCOPED_TRACE(c.behind);
        kex::AiController& ai = addCharacter({-10, 0, -14});
        player->transform().setPosition({-10, 0, -14 - c.behind});
        run(0.5f);
        // Must hold before the shot; otherwise a later Search could come from having seen the
        // player.
        ASSERT_EQ(ai.state(), AiState::Idle) << "the player is behind it";

        GameObject& round = GameObject::create("round");
        round.transform().setPosition(player->transform().position() + Vector3{0, 1.4f, 0});
        // Turned to fly toward -z, away from the enemy, so the round can be noticed by its sound
        // but cannot hit.
        round.transform().setRotation(engine::Quaternion::euler(0, 180, 0));
        auto& projectile = round.addComponent<kit::Projectile>();
        projectile.shooter = &player->transform();
        projectile.startPosition = round.transform().position();
        projectile.speed = 100.0f;
        run(0.1f);
        if (!c.heard) {
            EXPECT_EQ(ai.state(), AiState::Idle);
        } else {
            EXPECT_EQ(ai.state(), AiState::Search);
            // The enemy remembers where the round started, 1.4 m above the player's position,
            // hence a distance of 1.4 and not 0.
            EXPECT_NEAR((ai.lastKnownPosition() - player->transform().position()).magnitude(), 1.4f, 0.01f);
            const auto later = run(12.0f, &ai);
            EXPECT_NE(std::find(later.begin(), later.end(), AiState::Chase), later.end())
                << "it went looking and found the shooter";
        }
        engine::Object::destroyImmediate(ai.gameObject());
    }
}

TEST_F(AiControllerTest, LosesThePlayerSearchesWhereItWasLastThenStands) {
    kex::AiController& ai = addCharacter({-10, 0, -14});
    // Both waits are shortened so the whole course fits: about 3.3 s of walking, 1 s to lose sight
    // and 2 s of searching, within a run of 20 s.
    ai.loseSightSeconds = 1.0f;
    ai.searchSeconds = 2.0f;
    run(0.2f);
    ASSERT_EQ(ai.state(), AiState::Chase);
    // Copied before the move, because the enemy must remember this place and not where the player
    // went.
    const Vector3 lastSeen = player->transform().position();
    player->transform().setPosition({0, 0, 14}); // behind the building
    const auto states = run(20.0f, &ai);
    // The list must match exactly, so finding the player again or skipping the search would both
    // fail. It begins with Chase because the first recorded frame still falls within the
    // lose-sight time.
    const std::vector<AiState> expected{AiState::Chase, AiState::Search, AiState::Idle};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(ai.lastKnownPosition(), lastSeen);
    // Height is left out so that only the distance along the ground counts.
    Vector3 off = ai.transform().position() - lastSeen;
    off.y = 0;
    EXPECT_LT(off.magnitude(), 1.5f) << "it searched where the player was last seen";
}

TEST_F(AiControllerTest, DiesIntoADeadBodyPushedAlongTheKillingBlow) {
    struct Case {
        Vector3 blow;
        float expectedPushX;
    };
    // The second row has no direction at all. Scaling a zero vector to unit length would divide by
    // zero, which is why the velocity is also checked for being finite.
    for (const Case c : {Case{{1, 0, 0}, 1.0f}, Case{{0, 0, 0}, 0.0f}}) {
        kex::AiController& ai = addCharacter({-10, 0, -14});
        ai.target.reset();
        auto body = std::make_shared<engine::Prefab>();
        body->name = "DeadGangster";
        body->build = [](GameObject& root) {
            GameObject& bone = GameObject::create("spine");
            bone.transform().setParent(&root.transform(), false);
            // The bone starts 1 m up. In 0.05 s it falls about a centimetre, so no ground contact
            // has slowed it when its velocity is read.
            bone.transform().setLocalPosition({0, 1.0f, 0});
            bone.addComponent<engine::SphereCollider>().setRadius(0.2f);
            bone.addComponent<engine::Rigidbody>().setMass(10.0f);
        };
        ai.deadBody = body;
        run(0.1f);
        kit::DamageInfo blow;
        // More than the 100 health an enemy starts with, so a single blow kills.
        blow.amount = 150.0f;
        blow.direction = c.blow;
        blow.kind = kit::DamageKind::Melee;
        enemyHealth->receiveDamage(blow);
        EXPECT_EQ(ai.state(), AiState::Dead);
        // If this blow counted as well, the push could double to 10 m/s and fail the check below.
        enemyHealth->receiveDamage(blow); // a hit after death changes nothing
        run(0.05f);                       // a few physics steps, still in the air
        GameObject* dead = GameObject::find("DeadGangster(Clone)");
        ASSERT_NE(dead, nullptr);
        const Vector3 v = dead->getComponentInChildren<engine::Rigidbody>()->velocity();
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        // 50 N·s on 10 kg: 5 m/s along the blow, nothing without one.
        EXPECT_NEAR(v.x, 5.0f * c.expectedPushX, 0.3f);
        // Together with the 0.05 s above this makes 5.15 s, just past the five seconds the body
        // stays.
        run(5.1f);
        EXPECT_EQ(GameObject::find("DeadGangster(Clone)"), nullptr) << "the body goes 5 s after it appeared";
        EXPECT_EQ(GameObject::find("Gangster"), nullptr);
    }
}

TEST_F(AiControllerTest, APedestrianOnlyWalksToItsAgentsDestination) {
    kex::AiController& ai = addCharacter({-10, 0, -14}, 0, false);
    run(0.1f);
    // The goal is 26 m away, about nine seconds at 3 m/s. The straight line to it passes within
    // 0.8 m of the player, closer than the attack range, so ignoring the player is really put to
    // the test.
    ai.getComponent<kit::NavMeshAgent>()->setDestination({-12, 0, 12});
    run(20.0f);
    EXPECT_FALSE(ai.isEnemy());
    EXPECT_EQ(ai.state(), AiState::Idle) << "it ignores the player in view";
    Vector3 off = ai.transform().position() - Vector3{-12, 0, 12};
    off.y = 0;
    EXPECT_LT(off.magnitude(), 1.0f);
    EXPECT_EQ(playerHealth->currentHealth, 100.0f);
}

} // namespace
