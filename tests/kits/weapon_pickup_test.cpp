/*
 * Checks that a player walking onto a weapon takes it into the hand, and that dropping or swapping
 * lets it go again. The fixture builds a player whose weapon collector stands beside a shooter
 * manager and a melee manager, and each test lays weapons that carry a pickup trigger. Physics
 * steps must run after a weapon is laid or the player is moved, because the pickup comes from the
 * overlap. The results are read from the collector's held weapon and from the right hand of both
 * managers.
 */
#include "kits/character/gun.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/weapon_collector.hpp"
#include "kits/character/weapon_pickup.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;

class WeaponPickupTest : public kex::test::PhysicsScene {
  protected:
    void SetUp() override {
        player = &GameObject::create("Player");
        player->setTag("Player");
        player->addComponent<engine::Rigidbody>().setIsKinematic(true);
        player->addComponent<engine::BoxCollider>().setSize({0.6f, 1.8f, 0.6f});
        collector = &player->addComponent<kit::WeaponCollector>();
        shooter = &player->addComponent<kit::ShooterManager>();
        melee = &player->addComponent<kit::MeleeManager>();
        GameObject& hand = GameObject::create("hand");
        hand.transform().setParent(&player->transform());
        hand.transform().setLocalPosition({0.3f, 1.2f, 0.2f});
        collector->holdPoint = &hand.transform();
        // Two units keep a dropped weapon out of touch: the player's box reaches 0.3 in depth and
        // the weapon's box 0.25, which leaves a gap of about 1.45.
        collector->dropDistance = 2.0f;
    }
    /// A weapon lying at a point with its pickup trigger; a gun or a blade.
    GameObject& lay(const std::string& name, const Vector3& at, bool gun) {
        GameObject& w = GameObject::create(name);
        w.transform().setPosition(at);
        auto& box = w.addComponent<engine::BoxCollider>();
        box.setSize({0.5f, 0.5f, 0.5f});
        box.setIsTrigger(true);
        w.addComponent<kit::WeaponPickup>();
        // This component decides the hand: a Gun is expected at the shooter manager, a HitBox at
        // the melee manager.
        if (gun) {
            w.addComponent<kit::Gun>();
        } else {
            w.addComponent<kit::HitBox>();
        }
        return w;
    }

    GameObject* player{nullptr};
    kit::WeaponCollector* collector{nullptr};
    kit::ShooterManager* shooter{nullptr};
    kit::MeleeManager* melee{nullptr};
};

TEST_F(WeaponPickupTest, WalkingIntoAGunHoldsItInTheHandAndDroppingPutsItAhead) {
    GameObject& pistol = lay("pistol", {0, 0.5f, 0}, true);
    steps(2);
    ASSERT_EQ(collector->heldWeapon(), &pistol);
    EXPECT_EQ(shooter->rightWeapon(), &pistol);
    EXPECT_EQ(melee->rightWeapon(), nullptr);
    kex::test::expectNear(pistol.transform().position(), {0.3f, 1.2f, 0.2f}, 1e-5f);
    EXPECT_FALSE(pistol.getComponent<kit::WeaponPickup>()->enabled()) << "a held weapon is no pickup";

    collector->dropWeapon();
    steps(5);
    EXPECT_EQ(collector->heldWeapon(), nullptr) << "it lands out of reach, so it is not taken back at once";
    EXPECT_EQ(shooter->rightWeapon(), nullptr);
    // The weapon lands straight ahead of the player at hand height, so the hand's sideways 0.3 is
    // not kept.
    kex::test::expectNear(pistol.transform().position(), {0, 1.2f, 2.0f}, 1e-5f);
    EXPECT_TRUE(pistol.getComponent<kit::WeaponPickup>()->enabled());
}

TEST_F(WeaponPickupTest, ABladeGoesToTheMeleeHandAndSwappingDropsTheGun) {
    GameObject& pistol = lay("pistol", {0, 0.5f, 0}, true);
    steps(2);
    ASSERT_EQ(shooter->rightWeapon(), &pistol);
    GameObject& knife = lay("knife", {5, 0.5f, 0}, false);
    // The pistol is still held here, so a single pickup has to empty one hand and fill the other.
    player->transform().setPosition({5, 0, 0});
    steps(2);
    EXPECT_EQ(collector->heldWeapon(), &knife);
    EXPECT_EQ(melee->rightWeapon(), &knife);
    EXPECT_EQ(shooter->rightWeapon(), nullptr) << "the gun was dropped for the blade";
    EXPECT_EQ(pistol.transform().parent(), nullptr);
}

} // namespace
