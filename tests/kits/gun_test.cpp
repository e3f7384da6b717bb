/*
 * Fires a gun through the shooter manager that holds it and follows the rounds, the clip and the
 * reload. The camera's ray decides what is aimed at, while the round starts at the gun, so the two
 * lines differ. The fixture keeps numbers small and spread at zero to make each shot predictable;
 * the spread function is tested on its own at the end.
 */
#include "kits/character/enemy_ai.hpp"
#include "kits/character/gun.hpp"
#include "kits/character/projectile.hpp"
#include "kits/character/shooter_manager.hpp"

#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/render/ray.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;

/// A player at the origin holding a gun 1.5 m up and 0.5 m to its right, looking along +z.
class GunTest : public kex::test::PhysicsScene {
  protected:
    void SetUp() override {
        player = &GameObject::create("Player");
        // The body fills z from -0.3 to 0.3 and y from 0 to 2, so the camera's ray, 1.5 m up and
        // starting behind the player, passes straight through it. Aiming has to skip the shooter's
        // own colliders, or each shot would be aimed at the player.
        kex::test::addStaticBox("body", {0, 1, 0}, {0.6f, 2, 0.6f})
            .transform()
            .setParent(&player->transform());
        shooter = &player->addComponent<kit::ShooterManager>();
        GameObject& weapon = GameObject::create("pistol");
        weapon.transform().setParent(&player->transform());
        weapon.transform().setPosition({0.5f, 1.5f, 0.2f});
        gun = &weapon.addComponent<kit::Gun>();
        gun->spreadDegrees = 0.0f;
        gun->fireRate = 10.0f;
        gun->clipSize = gun->ammoInClip = 3;
        gun->spareAmmo = 4;
        gun->reloadSeconds = 1.0f;
        shooter->setRightWeapon(&weapon);
    }
    /// The camera's ray: from behind and above the player's shoulder, straight ahead.
    [[nodiscard]] static engine::Ray cameraRay() { return {{0, 1.5f, -3}, {0, 0, 1}}; }
    /// Pulls the trigger once a frame for seconds; the rounds fired.
    int holdTrigger(float seconds) {
        int fired = 0;
        // Adding 0.5 rounds to the nearest whole number of steps; otherwise a quotient of 14.9999
        // would be cut to 14.
        for (int i = 0; i < static_cast<int>(seconds / kex::test::kPhysicsStep + 0.5f); ++i) {
            fired += shooter->fire(cameraRay()) != nullptr ? 1 : 0;
            steps(1);
        }
        return fired;
    }

    GameObject* player{nullptr};
    kit::ShooterManager* shooter{nullptr};
    kit::Gun* gun{nullptr};
};

TEST_F(GunTest, RoundFliesFromTheMuzzleToWhereTheCameraLooksAndHitsIt) {
    GameObject& target = kex::test::addStaticBox("target", {0, 1.5f, 20}, {1, 1, 1});
    auto& health = target.addComponent<kit::EnemyAI>();
    kit::Projectile* round = shooter->fire(cameraRay());
    ASSERT_NE(round, nullptr);
    kex::test::expectNear(round->transform().position(), {0.5f, 1.5f, 0.2f}, 1e-5f);
    // The ray meets the target's front face at z = 19.5, half a metre before its centre. The round
    // heads there from the muzzle, so it drifts 0.5 m to the left over 19.3 m instead of flying
    // parallel to the ray.
    kex::test::expectNear(round->transform().forward(),
                          (Vector3{0, 1.5f, 19.5f} - Vector3{0.5f, 1.5f, 0.2f}).normalized(), 1e-4f);
    // The round names the player as its shooter, not the weapon it came from.
    EXPECT_EQ(round->shooter.get(), &player->transform());
    EXPECT_EQ(round->ignoreTags, (std::vector<std::string>{"Ignore Ragdoll"}));
    steps(10);
    EXPECT_FLOAT_EQ(health.currentHealth, 100.0f - gun->maxDamage);
}

TEST_F(GunTest, FireRateClipAndReload) {
    // 10 shots a second with 3 in the clip: three rounds 0.1 s apart, then the empty clip starts a
    // 1 s reload from the 4 spare rounds.
    EXPECT_EQ(holdTrigger(0.3f), 3);
    EXPECT_EQ(gun->ammoInClip, 0);
    EXPECT_EQ(holdTrigger(0.2f), 0) << "the pull on an empty clip starts the reload";
    EXPECT_TRUE(gun->reloading());
    EXPECT_EQ(holdTrigger(0.7f), 0) << "nothing leaves during the reload";
    EXPECT_TRUE(gun->reloading());
    EXPECT_EQ(gun->ammoInClip, 0);
    // The reload has run for about 0.9 of its 1 s by now, and these steps carry it past the end.
    // Three of the 4 spare rounds move into the clip and leave 1.
    steps(10);
    EXPECT_FALSE(gun->reloading());
    EXPECT_EQ(gun->ammoInClip, 3);
    EXPECT_EQ(gun->spareAmmo, 1);
    EXPECT_EQ(holdTrigger(0.3f), 3);
    // The trigger is held through another 1 s reload, which can load just the one round left.
    EXPECT_EQ(holdTrigger(1.5f), 1) << "the last spare round";
    EXPECT_EQ(gun->spareAmmo, 0);
    EXPECT_FALSE(shooter->reload()) << "nothing left to load";
}

TEST_F(GunTest, NoGunHeldFiresNothing) {
    shooter->clearRightWeapon();
    EXPECT_EQ(shooter->fire(cameraRay()), nullptr);
    EXPECT_FALSE(shooter->reload());
}

TEST(GunSpread, RoundsLeaveWithinTheCone) {
    // Straight up and straight down are included because a sideways vector built from a cross
    // product with the up axis has length zero there.
    const Vector3 axes[] = {{0, 0, 1}, {0, 1, 0}, {0, -1, 0}, Vector3{1, 2, 3}.normalized()};
    for (const Vector3& axis : axes) {
        for (float u : {0.0f, 0.3f, 1.0f}) {
            for (float v : {0.0f, 0.25f, 0.9f}) {
                const Vector3 d = kit::spreadDirection(axis, 5.0f, u, v);
                EXPECT_NEAR(d.magnitude(), 1.0f, 1e-5f);
                EXPECT_LE(Vector3::angle(axis, d), 5.0f + 1e-3f);
            }
        }
        EXPECT_NEAR(Vector3::angle(axis, kit::spreadDirection(axis, 5.0f, 1.0f, 0.5f)), 5.0f, 1e-2f)
            << "u = 1 is the cone's edge";
        // Compared exactly, not within a tolerance: zero spread must return the axis itself,
        // whatever the two random numbers are.
        EXPECT_EQ(kit::spreadDirection(axis, 0.0f, 0.7f, 0.7f), axis) << "no spread: the aim line itself";
    }
}

} // namespace
