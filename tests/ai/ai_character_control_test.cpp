/*
 * Drives a civilian character through hits from fists, blades, bullets and cars, and checks its
 * health, its death and the traffic manager's head count. Street builds the world in its
 * constructor: the block first, then the manager with a count of 4, then the civilian, then one
 * frame. Most hits are made by calling the civilian's handlers directly, which puts several in the
 * same step; the blade and projectile tests let the running simulation deliver them. Damage that
 * leaves health at exactly 0 leaves the civilian alive. Static pointers set up along the way must
 * be cleared before the runtime they refer to is gone.
 */
#include "kits/character/character_mover.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/projectile.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"
#include "kits/vehicles/spawned_traffic.hpp"

#include "ai/ai_character_control.hpp"
#include "game/character_hooks.hpp"
#include "game/custom_game_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"
#include "support/walker_body.hpp"
#include "vehicles/ai_contoller.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::GameObject;
using engine::Vector3;

// The timed checks leave 0.1 s on either side of a deadline, which is six of these frames, so
// rounding in the number of frames cannot tip a result.
constexpr float kFrame = 1.0f / 60.0f;

/// A civilian on the street of the small block, with the traffic manager counting it.
struct Street {
    // The closing frame lets the components start, so tests can use the civilian's agent pointer
    // straight away. The count starts at 4 so that one death (3), two deaths counted (2) and no
    // death (4) all read differently.
    Street() {
        kextest::NavBlock::build();
        GameObject& traffic = GameObject::create("Traffic");
        manager = &traffic.addComponent<kex::AIContoller>();
        manager->currentHumans = 4;
        GameObject& go = GameObject::create("Civilian");
        go.setTag("Human");
        go.transform().setPosition({-10, 0, -14});
        kextest::addWalkerBody(go);
        auto& agent = go.addComponent<kit::NavMeshAgent>();
        agent.radius = 0.35f;
        agent.speed = 3.0f;
        civilian = &go.addComponent<kex::AICharacterControl>();
        runtime.step(kFrame);
    }
    // The manager pointer is static and outlives this object. The destructor body runs before the
    // runtime member is destroyed, so the pointer is cleared while its target still exists.
    ~Street() { kex::AIContoller::manager.reset(); }
    // A copy would hold raw pointers into the first object's runtime and would clear the shared
    // manager a second time.
    Street(const Street&) = delete;
    Street& operator=(const Street&) = delete;

    /// A hit box trigger of the given percentage, tagged as the player's are.
    engine::Collider& hitBox(int percentage, const Vector3& at = {-10, 1, -13}) {
        // No frame runs in here, so a caller that passes the box on to onTriggerEnter at once
        // delivers exactly one hit. A percentage of -1 stands for a hit box that has none set.
        GameObject& go = GameObject::create("fist");
        go.setTag("Ignore Ragdoll");
        go.transform().setPosition(at);
        auto& box = go.addComponent<engine::BoxCollider>();
        box.setIsTrigger(true);
        go.addComponent<kit::HitBox>().damagePercentage = percentage;
        return box;
    }
    /// A vehicle body moving at speed, and its contact with the civilian.
    engine::Collision vehicleAt(float speed) {
        GameObject& car = GameObject::create("Car");
        car.setTag("Vehicle");
        car.transform().setPosition({-10, 0.5f, -17});
        auto& box = car.addComponent<engine::BoxCollider>();
        auto& body = car.addComponent<engine::Rigidbody>();
        // Without gravity or a later frame the velocity stays exactly as given, which the 5
        // against 5.01 m/s cases depend on.
        body.setUseGravity(false);
        // The frame runs before the velocity is set, so the car is known to physics but has not
        // yet moved from its place 3 m behind the civilian.
        runtime.step(kFrame);
        body.setVelocity({0, 0, speed});
        // The contact is filled in by hand; the two bodies need not touch for the handler to see a
        // car at this speed.
        engine::Collision hit;
        hit.collider = &box;
        hit.gameObject = &car;
        hit.rigidbody = &body;
        hit.transform = &car.transform();
        return hit;
    }

    // Declared before the pointers and built before the constructor body, because the objects made
    // there live in this runtime.
    engine::Runtime runtime;
    kex::AIContoller* manager{nullptr};
    kex::AICharacterControl* civilian{nullptr};
};

// Pins both limits from each side. Health starts at 100, so one hit of 100 gives 0 and life, and
// anything more gives a death; a car does nothing at 5 m/s and kills at 5.01 m/s.
TEST(Civilian, DiesOnlyBelowZeroAndARunOverOnlyAboveFiveMetresASecond) {
    struct Case {
        const char* why;
        void (*hit)(Street&);
        float healthAfter; ///< when it lives
        bool dies;
    };
    // The health figure is not read for rows that die, so their 0.0f is a filler.
    const Case cases[] = {
        {"melee 100 %: exactly 0, alive", [](Street& t) { t.civilian->onTriggerEnter(t.hitBox(100)); }, 0.0f,
         false},
        {"melee 100 % twice: the second kills",
         [](Street& t) {
             t.civilian->onTriggerEnter(t.hitBox(100));
             t.civilian->onTriggerEnter(t.hitBox(100));
         },
         0.0f, true},
        {"a hit box without a percentage does 10",
         [](Street& t) { t.civilian->onTriggerEnter(t.hitBox(-1)); }, 90.0f, false},
        {"a bullet of 100: 0, alive", [](Street& t) { t.civilian->OnBulletEffect(100, {}); }, 0.0f, false},
        {"a bullet of 100 then 1 kills",
         [](Street& t) {
             t.civilian->OnBulletEffect(100, {});
             t.civilian->OnBulletEffect(1, {});
         },
         0.0f, true},
        {"a car at 5 m/s", [](Street& t) { t.civilian->onCollisionEnter(t.vehicleAt(5.0f)); }, 100.0f, false},
        {"a car at 5.01 m/s", [](Street& t) { t.civilian->onCollisionEnter(t.vehicleAt(5.01f)); }, 0.0f,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new street for each row gives full health and a count of 4 again, so no row depends on
        // an earlier one.
        Street t;
        c.hit(t);
        EXPECT_EQ(t.civilian->dead(), c.dies);
        EXPECT_EQ(t.manager->currentHumans, c.dies ? 3 : 4) << "each death lowers the count once";
        if (!c.dies) {
            EXPECT_FLOAT_EQ(t.civilian->currentHealth, c.healthAfter);
        }
    }
}

// Inheriting from Street gives every test its own fresh world, with the runtime, manager and
// civilian reachable as plain members.
class CivilianTest : public ::testing::Test, public Street {};

// With 5 health the fist already kills (5 - 100 = -95). The bullet and the 9 m/s car would each
// kill too, yet the count must drop from 4 to 3 and no further.
TEST_F(CivilianTest, TwoLethalHitsInOneStepKillOnceAndTheBodyGoesFiveSecondsLater) {
    // Taken first because vehicleAt runs a frame; after this line the three hits follow with no
    // frame between them.
    const engine::Collision car = vehicleAt(9.0f);
    civilian->currentHealth = 5.0f;
    civilian->onTriggerEnter(hitBox(100));
    civilian->OnBulletEffect(50, {});
    civilian->onCollisionEnter(car);
    EXPECT_EQ(manager->currentHumans, 3);
    // 4.9 s and then 0.2 s more bracket the removal: the body is there just before five seconds
    // and gone at 5.1 s.
    runtime.runFor(4.9f, kFrame);
    EXPECT_NE(GameObject::find("Civilian"), nullptr);
    runtime.runFor(0.2f, kFrame);
    EXPECT_EQ(GameObject::find("Civilian"), nullptr);
}

TEST(Civilian, ADeathCountsOutOnceThroughTheTrafficSpawnerAndNeverBelowZero) {
    struct Case {
        const char* why;
        bool spawned; ///< brought by the traffic spawner, which counted it in
        int before;
        int after;
    };
    // The last row guards the lower limit: a civilian that was never counted in dies while the
    // count is 0, and the count must not become -1.
    const Case cases[] = {
        {"brought by the spawner", true, 4, 3},
        {"placed in the scene", false, 4, 3},
        {"placed while the count is 0", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Street t;
        t.manager->currentHumans = c.before;
        kit::SpawnedTraffic* mark = nullptr;
        if (c.spawned) {
            // The mark is what tells the manager that this object was counted in by the spawner,
            // and its kind selects the human count.
            mark = &t.civilian->gameObject().addComponent<kit::SpawnedTraffic>();
            mark->kind = kit::TrafficKind::Human;
        }
        t.civilian->OnBulletEffect(500, {});
        EXPECT_EQ(t.manager->currentHumans, c.after);
        if (mark != nullptr) {
            // A second count-out of the same object must report false and leave the number alone,
            // since the body's later removal can ask for it again.
            EXPECT_FALSE(t.manager->countOut(t.civilian->gameObject()))
                << "counted out already: removing the body must not count it again";
            EXPECT_EQ(t.manager->currentHumans, c.after);
        }
    }
}

TEST_F(CivilianTest, APlayersBladeAtRestStabsNoOneAndEachSwingStabsOnce) {
    GameObject& player = GameObject::create("Striker");
    player.transform().setPosition({-10, 0, -12});
    auto& melee = player.addComponent<kit::MeleeManager>();
    GameObject& knife = GameObject::create("Knife");
    knife.setTag("Ignore Ragdoll");
    knife.transform().setParent(&player.transform(), false);
    // A blade long enough to reach through the civilian wherever it steps in a second.
    knife.transform().setLocalPosition({0, 1, -2});
    knife.addComponent<engine::Rigidbody>().setIsKinematic(true);
    auto& blade = knife.addComponent<engine::BoxCollider>();
    // The knife hangs at z -12 - 2 = -14, right on the civilian, and covers x -11.5 to -8.5, z
    // -15.5 to -12.5 and heights 0 to 2. Contact is therefore certain, and only the state of the
    // blade decides whether it hurts.
    blade.setSize({3, 2, 3});
    blade.setIsTrigger(true);
    blade.setEnabled(false);
    auto& edge = knife.addComponent<kit::HitBox>();
    edge.damagePercentage = 30;
    edge.triggerOnlyWhenOpen = true;
    melee.setRightWeapon(&knife);

    runtime.runFor(0.5f, kFrame);
    EXPECT_FLOAT_EQ(civilian->currentHealth, 100.0f) << "held at rest, touching it";
    // Each swing takes 30 once: 100, 70, 40. A blade that hurt on every frame of contact would
    // take far more within the second.
    for (float expected : {70.0f, 40.0f}) {
        ASSERT_TRUE(melee.attack());
        runtime.runFor(1.0f, kFrame);
        EXPECT_FLOAT_EQ(civilian->currentHealth, expected) << "one stab a swing";
        EXPECT_FALSE(blade.enabled()) << "sheathed again";
    }
}

TEST_F(CivilianTest, AHurtCivilianStandsForBlockTimeAndASecondHitRestartsTheStand) {
    kit::NavMeshAgent* agent = civilian->agent;
    ASSERT_NE(agent, nullptr);
    runtime.runFor(0.5f, kFrame);
    civilian->OnBulletEffect(10, {});
    EXPECT_TRUE(civilian->isHitted);
    runtime.runFor(1.0f, kFrame);
    EXPECT_FALSE(agent->enabled()) << "it stands";
    civilian->OnBulletEffect(10, {}); // restarts the two seconds
    // This is 2.9 s after the first hit and 1.9 s after the second. Had the second hit not
    // restarted the stand, the agent would have been on again at 2.0 s.
    runtime.runFor(1.9f, kFrame);
    EXPECT_FALSE(agent->enabled());
    EXPECT_EQ(civilian->coolCounter, 0.0f) << "standing is not fleeing";
    runtime.runFor(0.2f, kFrame);
    EXPECT_TRUE(agent->enabled()) << "then it runs";
    runtime.runFor(1.0f, kFrame);
    EXPECT_GT(civilian->coolCounter, 0.0f);
    EXPECT_TRUE(civilian->isHitted);
    // Flight began about 3 s after the first hit and this run ends near 12.1 s, so roughly nine
    // seconds of running must be enough to calm it.
    runtime.runFor(8.0f, kFrame);
    EXPECT_FALSE(civilian->isHitted) << "after coolTime of flight it walks again";
    EXPECT_TRUE(civilian->isCooled);
    EXPECT_EQ(civilian->currentHealth, 80.0f);
}

TEST_F(CivilianTest, AMeleeKillDropsCashThreeUnitsTowardMinusXAndABulletKillDropsNothing) {
    GameObject& gm = GameObject::create("GameManager");
    auto* game = &gm.addComponent<kex::CustomGameManager>();
    kex::CustomGameManager::Instance = game;
    auto cash = std::make_shared<engine::Prefab>();
    cash->name = "Cash";
    // An empty build is enough, as the test needs just the clone's name and position.
    cash->build = [](GameObject&) {};
    game->fallMoney = cash;
    civilian->currentHealth = 1.0f;
    const Vector3 at = civilian->transform().position();
    // A hit box without a percentage does 10, which takes the health from 1 to -9 and makes this a
    // melee kill.
    civilian->onTriggerEnter(hitBox(-1));
    GameObject* dropped = GameObject::find("Cash(Clone)");
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->transform().position(), at + Vector3(-3, 0, 0));
    // Removed at once, so the later search for a clone can succeed only if the bullet kill drops
    // one.
    engine::Object::destroyImmediate(*dropped);

    // The static game manager still holds the cash prefab here, so a missing drop comes from the
    // kind of kill and not from missing cash.
    Street other;
    other.civilian->OnBulletEffect(101, {});
    EXPECT_TRUE(other.civilian->dead());
    EXPECT_EQ(GameObject::find("Cash(Clone)"), nullptr);
    kex::CustomGameManager::Instance.reset();
}

} // namespace

namespace {

TEST(CivilianBulletHook, ARoundOnAHumanSaysHelloAndHurtsByItsWholeDamage) {
    struct Case {
        float damage;
        float healthAfter;
    };
    // The fraction is cut off, not rounded: 25.9 hurts by 25 and leaves 75. The second row shows a
    // full 100 leaving 0 and a living civilian.
    for (const Case c : {Case{25.9f, 75.0f}, Case{100.0f, 0.0f}}) {
        SCOPED_TRACE(c.damage);
        Street t;
        // The hooks link a projectile's impact to the character it strikes, so this test goes
        // through a real flight instead of calling OnBulletEffect.
        kex::installCharacterHooks(t.runtime.scenes().activeScene());
        GameObject& round = GameObject::create("Round");
        round.transform().setPosition({-10, 1, -20});
        auto& p = round.addComponent<kit::Projectile>();
        p.speed = 100.0f;
        // Equal minimum and maximum remove the spread, so the damage is known exactly.
        p.minDamage = c.damage;
        p.maxDamage = c.damage;
        p.startPosition = round.transform().position();
        engine::LogCapture log;
        // The round starts 6 m away at 100 m/s and arrives after about 0.06 s, well inside this
        // run.
        t.runtime.runFor(0.3f, kFrame);
        EXPECT_EQ(log.count("Hello"), 1);
        EXPECT_EQ(log.count("Bullet DMG: " + std::to_string(static_cast<int>(c.damage))), 1);
        EXPECT_FLOAT_EQ(t.civilian->currentHealth, c.healthAfter);
        EXPECT_FALSE(t.civilian->dead()) << "0 is alive";
    }
}

} // namespace
