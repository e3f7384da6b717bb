/*
 * Swings a fist at an enemy and checks who is hurt, how often and by how much. MeleeManager times
 * the attack and opens and closes the HitBox, which deals its share of the damage to characters
 * its trigger touches. The enemy stands inside the fist's box from the start, so the open window
 * alone decides whether a hit lands. The last test drives the same parts from the attack button
 * and adds a gun.
 */
#include "kits/character/character_events.hpp"
#include "kits/character/enemy_ai.hpp"
#include "kits/character/gun.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/third_person_input.hpp"

#include "platform/game_object.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::GameObject;

/// A fighter at the origin whose fist (a kinematic trigger box) reaches an enemy standing 0.8 m ahead.
class MeleeTest : public kex::test::PhysicsScene {
  protected:
    void SetUp() override {
        fighter = &GameObject::create("Player");
        auto& ownBody = fighter->addComponent<engine::Rigidbody>();
        ownBody.setIsKinematic(true);
        fighter->addComponent<engine::BoxCollider>().setSize({0.6f, 1.8f, 0.6f});
        // The fighter gets a health of its own so that a test can see whether the fist hurts its
        // owner.
        fighterHealth = &fighter->addComponent<kit::EnemyAI>();
        melee = &fighter->addComponent<kit::MeleeManager>();
        GameObject& fist = GameObject::create("fist");
        // The gun's tests expect this same tag in the list that a round ignores.
        fist.setTag("Ignore Ragdoll");
        fist.transform().setParent(&fighter->transform());
        fist.transform().setPosition({0, 0, 0.5f});
        auto& fistBody = fist.addComponent<engine::Rigidbody>();
        fistBody.setIsKinematic(true);
        auto& fistBox = fist.addComponent<engine::BoxCollider>();
        // The fist reaches from z = 0.1 to 0.9. It overlaps both the fighter's own box, which ends
        // at 0.3, and the enemy's, which begins at 0.7, so sparing the owner needs a rule and not
        // just distance.
        fistBox.setSize({0.4f, 0.4f, 0.8f});
        fistBox.setIsTrigger(true);
        hitBox = &fist.addComponent<kit::HitBox>();

        GameObject& enemyObject = kex::test::addStaticBox("enemy", {0, 0, 1.0f}, {0.6f, 1.8f, 0.6f});
        enemy = &enemyObject.addComponent<kit::EnemyAI>();
    }
    /// Runs one whole attack and a little after it.
    void swing() {
        // A failed ASSERT leaves this helper but not the test that called it. The 50 steps must
        // outlast the whole attack, or the next swing would be refused.
        ASSERT_TRUE(melee->attack());
        EXPECT_FALSE(melee->attack()) << "one attack at a time";
        steps(50);
        EXPECT_FALSE(melee->attacking());
    }

    GameObject* fighter{nullptr};
    kit::EnemyAI* fighterHealth{nullptr};
    kit::MeleeManager* melee{nullptr};
    kit::HitBox* hitBox{nullptr};
    kit::EnemyAI* enemy{nullptr};
};

TEST_F(MeleeTest, EachSwingHitsOnceForTheDamageShareOfItsHitBox) {
    struct Case {
        int percentage;
        float expectedHealth;
        const char* why;
    };
    // A swing does 25 damage and the box takes its percentage of it: 50 gives 12.5 and leaves
    // 87.5. Minus one means "not set" and counts as 100, while 0 is a real value and does no harm.
    const Case cases[] = {
        {100, 75.0f, "all of the swing's 25"},
        {50, 87.5f, "half of it"},
        {-1, 75.0f, "unset: the whole damage"},
        {0, 100.0f, "a harmless box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        enemy->currentHealth = 100.0f;
        hitBox->damagePercentage = c.percentage;
        // The enemy is already within the trigger here, so contact without an attack must do
        // nothing.
        steps(5);
        EXPECT_FLOAT_EQ(enemy->currentHealth, 100.0f) << "a closed hit box strikes nobody";
        swing();
        EXPECT_FLOAT_EQ(enemy->currentHealth, c.expectedHealth) << "once, despite many frames inside";
        EXPECT_FLOAT_EQ(fighterHealth->currentHealth, 100.0f) << "never the fighter itself";
    }
}

TEST_F(MeleeTest, ANewSwingHitsAgainAndKillsAtExactlyZero) {
    hitBox->damagePercentage = 100;
    melee->damage = 50.0f;
    swing();
    EXPECT_FALSE(enemy->isDead);
    // The first swing leaves 100 - 50 = 50 and the second 0. The record of who has been struck
    // must start afresh with each swing, or the second would pass through.
    swing();
    EXPECT_FLOAT_EQ(enemy->currentHealth, 0.0f);
    EXPECT_TRUE(enemy->isDead) << "the kit's characters die at 0";
}

TEST_F(MeleeTest, AFrameLongerThanTheHitWindowStillOpensTheBoxesOnce) {
    hitBox->damagePercentage = 100;
    melee->attackSeconds = 0.1f; // the window 0.03 s to 0.06 s lies within one 0.08 s frame
    ASSERT_TRUE(melee->attack());
    // One frame jumps from 0 s past both ends of the window. The boxes must still be open after
    // it, so that a physics step can find the contact, and close later.
    runtime.step(0.08f);
    EXPECT_TRUE(hitBox->isOpen());
    steps(10);
    EXPECT_FALSE(hitBox->isOpen());
    EXPECT_FLOAT_EQ(enemy->currentHealth, 75.0f);
}

TEST_F(MeleeTest, TwoEnemiesFelledByOneSwingAreTwoKillsAndALaterHitIsNone) {
    struct Kills : kit::CharacterEvents {
        void enemyDied(kit::EnemyAI& /*enemy*/) override { ++count; }
        int count{0};
    };
    auto kills = std::make_shared<Kills>();
    engine::SceneManager::GetActiveScene()->extension<kit::CharacterEventHub>().setEvents(kills);
    // This box spans x from 0 to 0.3 and z from 0.75 to 1.05, so the fist touches it and the first
    // enemy at the same time.
    GameObject& second = kex::test::addStaticBox("second", {0.15f, 0, 0.9f}, {0.3f, 1.8f, 0.3f});
    auto& other = second.addComponent<kit::EnemyAI>();
    int hitsAfterDeath = 0;
    // With 20 health, a swing of 25 leaves each at -5. The first enemy must still have -5 after
    // the second swing, which shows that the dead take no more damage.
    enemy->currentHealth = other.currentHealth = 20.0f;
    swing();
    EXPECT_TRUE(enemy->isDead);
    EXPECT_TRUE(other.isDead);
    EXPECT_EQ(kills->count, 2) << "both deaths counted, in the same physics step";
    // Added after the first swing, so it counts just the hits that come after death.
    enemy->addDamageListener([&](const kit::DamageInfo&) { ++hitsAfterDeath; });
    swing();
    EXPECT_EQ(kills->count, 2) << "a dead enemy dies no more";
    EXPECT_EQ(hitsAfterDeath, 0) << "nor hears of hits";
    EXPECT_FLOAT_EQ(enemy->currentHealth, -5.0f);
}

} // namespace

namespace {

/// The player's attack button: a blow with bare hands, a shot with a gun in the hand.
TEST_F(MeleeTest, TheAttackButtonStrikesBareHandedAndShootsWithAGun) {
    engine::VirtualInput::registerButton("Fire1");
    auto& input = fighter->addComponent<kit::ThirdPersonInput>();
    input.attackButton = "Fire1";
    // The shooter manager is there from the start with an empty hand, so the choice between blow
    // and shot depends on a gun being held, not on the component.
    auto& shooter = fighter->addComponent<kit::ShooterManager>();
    hitBox->damagePercentage = 100;

    engine::VirtualInput::pressButton("Fire1");
    // The button is down for three frames, yet one blow must follow. The longer wait after the
    // release lets that attack end before the gun is tried.
    steps(3);
    engine::VirtualInput::releaseButton("Fire1");
    steps(50);
    EXPECT_FLOAT_EQ(enemy->currentHealth, 75.0f) << "one blow while the button was held";

    GameObject& pistol = GameObject::create("pistol");
    pistol.transform().setParent(&fighter->transform());
    // At z = 0.35 the pistol is just in front of the fighter's own box and still short of the
    // enemy's front at 0.7.
    pistol.transform().setLocalPosition({0, 0.5f, 0.35f});
    auto& gun = pistol.addComponent<kit::Gun>();
    gun.spreadDegrees = 0.0f;
    shooter.setRightWeapon(&pistol);
    engine::VirtualInput::pressButton("Fire1");
    // Held for a single step, so that one round leaves and the health drops by one shot's damage.
    steps(1);
    engine::VirtualInput::releaseButton("Fire1");
    steps(10);
    EXPECT_FALSE(melee->attacking()) << "a gun in the hand: no blow";
    EXPECT_FLOAT_EQ(enemy->currentHealth, 75.0f - gun.maxDamage) << "the shot along the fighter's forward";

    // The gun is still in the hand, so the lock alone has to keep the pressed button from firing.
    input.inputLocked = true;
    engine::VirtualInput::pressButton("Fire1");
    steps(10);
    engine::VirtualInput::releaseButton("Fire1");
    EXPECT_FLOAT_EQ(enemy->currentHealth, 75.0f - gun.maxDamage) << "locked input fires nothing";
}

} // namespace
