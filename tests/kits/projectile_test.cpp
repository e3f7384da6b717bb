/*
 * Fires projectiles at box targets and checks what they hit, how much damage arrives and when a
 * round is removed. A round casts along the path it covers in each physics step instead of relying
 * on overlap, so most distances here are chosen against that path: at 500 m/s a step of 0.02 s
 * covers 10 m. Targets carry an EnemyAI whose damage listener records each hit. Tests set a
 * round's fields between fire() and the first step, before it has flown.
 */
#include "kits/character/character_events.hpp"
#include "kits/character/damage.hpp"
#include "kits/character/enemy_ai.hpp"
#include "kits/character/projectile.hpp"

#include "platform/game_object.hpp"
#include "platform/layers.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;
using kit::Projectile;

/// A target that counts its hits: a box collider with a health far above any shot.
struct Target {
    GameObject* object{nullptr};
    kit::EnemyAI* health{nullptr};
    std::vector<kit::DamageInfo> hits;
};

class ProjectileTest : public kex::test::PhysicsScene {
  protected:
    // The listener holds a plain pointer to the Target, so the Target must stay at one address.
    // Each is allocated on its own and kept by the targets vector, which may grow without moving
    // it. The returned reference is good until the fixture ends.
    Target& addTarget(const std::string& name, const Vector3& at, const Vector3& size = {2, 2, 0.3f}) {
        auto target = std::make_unique<Target>();
        target->object = &kex::test::addStaticBox(name, at, size);
        target->health = &target->object->addComponent<kit::EnemyAI>();
        // Far more health than the shots can take, so a target stays alive and keeps reporting
        // hits.
        target->health->maxHealth = target->health->currentHealth = 100000.0f;
        Target* raw = target.get();
        target->health->addDamageListener([raw](const kit::DamageInfo& info) { raw->hits.push_back(info); });
        targets.push_back(std::move(target));
        return *raw;
    }

    /// A round at the origin flying along +z.
    Projectile& fire(float speedMps = 500.0f) {
        GameObject& go = GameObject::create("round");
        auto& p = go.addComponent<Projectile>();
        p.speed = speedMps;
        p.minDamage = 10.0f;
        p.maxDamage = 40.0f;
        // Damage is 40 up to 20 m, falls evenly to 10 at 60 m and stays there.
        p.dropOffStart = 20.0f;
        p.dropOffEnd = 60.0f;
        p.startPosition = go.transform().position();
        return p;
    }

    std::vector<std::unique_ptr<Target>> targets;
};

TEST_F(ProjectileTest, FastRoundStopsAtAThinWallAndDealsItsDamageOnce) {
    // 500 m/s covers 10 m per step; the 0.3 m wall sits inside the first step's path.
    Target& wall = addTarget("wall", {0, 0, 5});
    // Also inside the first 10 m step, so it would be hit if the cast did not stop at the nearest
    // wall.
    Target& behind = addTarget("behind", {0, 0, 8});
    // The Ref tests false once the object is destroyed, where a plain reference would be left
    // dangling.
    const engine::Ref<GameObject> round(&fire().gameObject());
    steps(3);
    ASSERT_EQ(wall.hits.size(), 1u);
    EXPECT_FLOAT_EQ(wall.hits[0].amount, 40.0f) << "within the drop-off start: full damage";
    EXPECT_EQ(wall.hits[0].kind, kit::DamageKind::Bullet);
    // The near face: the centre at 5 less half of the 0.3 m thickness.
    EXPECT_NEAR(wall.hits[0].hitPoint.z, 4.85f, 1e-3f);
    kex::test::expectNear(wall.hits[0].direction, {0, 0, 1}, 1e-5f);
    EXPECT_TRUE(behind.hits.empty());
    EXPECT_FALSE(round) << "a round that hit is removed";
}

TEST_F(ProjectileTest, StepEndingExactlyOnTheWallFaceStillHits) {
    // 10 m per step and the face at z = 10: the first cast ends on it, the next would start on it.
    Target& wall = addTarget("wall", {0, 0, 10.15f});
    fire();
    steps(3);
    // Exactly one hit rules out both a miss at the shared point and a second hit from the next
    // cast.
    EXPECT_EQ(wall.hits.size(), 1u);
}

TEST_F(ProjectileTest, WhatTheRoundPassesThrough) {
    struct Case {
        const char* why;
        std::function<void(GameObject& front, Projectile& p)> setup;
    };
    // Each setup gives the front target, or the round, a single reason to be passed through; the
    // target behind stays ordinary.
    const Case cases[] = {
        {"a tag on the ignore list",
         [](GameObject& front, Projectile& p) {
             front.setTag("Ignore Ragdoll");
             p.ignoreTags = {"Player", "Ignore Ragdoll"};
         }},
        {"a layer outside the hit layers",
         [](GameObject& front, Projectile& p) {
             front.setLayer(8);
             p.hitLayers = static_cast<int>(engine::LayerMask::bit(0));
         }},
        {"a collider of the shooter's hierarchy",
         [](GameObject& front, Projectile& p) {
             GameObject& shooter = GameObject::create("shooter");
             front.transform().setParent(&shooter.transform());
             p.shooter = &shooter.transform();
         }},
        {"a trigger collider",
         [](GameObject& front, Projectile&) {
             front.getComponent<engine::BoxCollider>()->setIsTrigger(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Target& front = addTarget("front", {0, 0, 3});
        // Its near face is at 29.85 m, reached in the third step, so the round must survive
        // passing the front target.
        Target& back = addTarget("back", {0, 0, 30});
        Projectile& p = fire();
        c.setup(*front.object, p);
        steps(5);
        EXPECT_TRUE(front.hits.empty());
        ASSERT_EQ(back.hits.size(), 1u) << "the round flies on to what it may hit";
        // 29.85 m is 9.85 m into the 40 m drop-off, which costs 30 * 9.85 / 40, about 7.39, and
        // leaves about 32.61.
        EXPECT_NEAR(back.hits[0].amount, 40.0f - 30.0f * (9.85f / 40.0f), 1e-3f)
            << "dropped off over 29.85 m";
        // Both boxes must be gone before the next case, or they would stand in the way of its
        // round; the extra step lets the removal take effect.
        engine::Object::destroy(front.object);
        engine::Object::destroy(back.object);
        steps(1);
    }
}

TEST_F(ProjectileTest, DropOffFromMaximumToMinimum) {
    struct Case {
        float distance, start, end, expected;
        const char* why;
    };
    // Halfway, at 9 m between 8 and 10, the damage is 200 - 150 * 0.5 = 125. Where the end is not
    // past the start there is no slope: up to the start gives the maximum, anything past it the
    // minimum.
    const Case cases[] = {
        {0.0f, 8.0f, 10.0f, 200.0f, "at the muzzle"},
        {-1.0f, 8.0f, 10.0f, 200.0f, "a negative distance counts as none"},
        {8.0f, 8.0f, 10.0f, 200.0f, "the drop-off start still deals the maximum"},
        {9.0f, 8.0f, 10.0f, 125.0f, "halfway: halfway between maximum and minimum"},
        {10.0f, 8.0f, 10.0f, 50.0f, "the drop-off end deals the minimum"},
        {500.0f, 8.0f, 10.0f, 50.0f, "beyond the end it stays at the minimum"},
        {5.0f, 5.0f, 5.0f, 200.0f, "a zero-length drop-off: maximum up to it"},
        {5.01f, 5.0f, 5.0f, 50.0f, "a zero-length drop-off: minimum past it"},
        {6.0f, 5.0f, 2.0f, 50.0f, "an end before the start is a step, never a division by a negative length"},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Projectile::damageAt(c.distance, 50.0f, 200.0f, c.start, c.end), c.expected) << c.why;
    }
}

TEST_F(ProjectileTest, DamageReachesTheNearestParentReceiverAndTheHookHearsTheCollider) {
    // Notes the previous position during the call, because the round is removed after its hit and
    // cannot be asked later.
    struct Hook : kit::CharacterEvents {
        void projectileHit(Projectile& p, engine::Collider& c) override {
            colliders.push_back(&c);
            previous.push_back(p.previousPosition());
        }
        std::vector<engine::Collider*> colliders;
        std::vector<Vector3> previous;
    };
    auto hook = std::make_shared<Hook>();
    engine::SceneManager::GetActiveScene()->extension<kit::CharacterEventHub>().setEvents(hook);

    GameObject& enemy = GameObject::create("enemy");
    auto& health = enemy.addComponent<kit::EnemyAI>();
    // The enemy object has no collider of its own; only this child has one, so damage must travel
    // up to the parent while the hook is handed the child's collider.
    GameObject& limb = kex::test::addStaticBox("limb", {0, 0, 4}, {1, 1, 1});
    limb.transform().setParent(&enemy.transform());
    GameObject& sender = GameObject::create("sender");
    Projectile& p = fire();
    p.damageSender = &sender.transform();
    std::vector<kit::DamageInfo> seen;
    health.addDamageListener([&](const kit::DamageInfo& info) { seen.push_back(info); });
    steps(2);
    ASSERT_EQ(seen.size(), 1u);
    // 4 m is within the drop-off start, so the full 40 comes off a starting health of 100.
    EXPECT_FLOAT_EQ(health.currentHealth, 60.0f);
    EXPECT_EQ(seen[0].sender.get(), &sender.transform());
    ASSERT_EQ(hook->colliders.size(), 1u);
    EXPECT_EQ(hook->colliders[0], limb.getComponent<engine::BoxCollider>());
    kex::test::expectNear(hook->previous[0], {0, 0, 0}, 1e-5f);
}

TEST_F(ProjectileTest, UnspentRoundDiesAtTheEndOfItsLifetimeOrRange) {
    struct Case {
        float lifetime, range;
        int stepsAlive;
        const char* why;
    };
    // By range, three steps reach 30 m, still under 35, and the fourth reaches 40. By lifetime,
    // 0.02 s a step leaves the round alive after four steps and ends it on the fifth.
    const Case cases[] = {
        {0.1f, 1000.0f, 4, "five steps of 0.02 s use up 0.1 s"},
        {5.0f, 35.0f, 3, "four steps of 10 m pass 35 m"},
    };
    for (const Case& c : cases) {
        Projectile& p = fire();
        p.lifetime = c.lifetime;
        p.maxRange = c.range;
        const engine::Ref<GameObject> round(&p.gameObject());
        steps(c.stepsAlive);
        EXPECT_TRUE(round) << c.why;
        steps(1);
        EXPECT_FALSE(round) << c.why;
    }
}

TEST_F(ProjectileTest, MissileMovedByItsBodyCastsOverTheStepItFlew) {
    Target& wall = addTarget("wall", {0, 0, 6}, {4, 4, 0.2f});
    GameObject& go = GameObject::create("missile");
    auto& body = go.addComponent<engine::Rigidbody>();
    go.addComponent<engine::BoxCollider>().setSize({0.1f, 0.1f, 0.1f});
    body.setUseGravity(false);
    // 300 m/s moves the body 6 m a step, so the first step already carries it past the wall's near
    // face at 5.9 m.
    body.setVelocity({0, 0, 300});
    auto& p = go.addComponent<Projectile>();
    p.minDamage = 50.0f;
    p.maxDamage = 200.0f;
    p.dropOffStart = 8.0f;
    p.dropOffEnd = 10.0f;
    steps(4);
    ASSERT_EQ(wall.hits.size(), 1u) << "its own collider never counts; the wall does";
    // The wall is nearer than the 8 m drop-off start, so the maximum of 200 arrives undiminished.
    EXPECT_FLOAT_EQ(wall.hits[0].amount, 200.0f);
}

} // namespace
