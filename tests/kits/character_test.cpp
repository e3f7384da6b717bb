/*
 * Checks the order and the side effects of death, and what dropping a weapon changes on its
 * carrier. Log lines, game hooks and listeners all append to one vector, order, so a single
 * comparison proves both their sequence and that nothing else happened. Tests that need the hooks
 * call setEvents() before the blow that kills.
 */
#include "kits/character/character_events.hpp"
#include "kits/character/enemy_ai.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/weapon_collector.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;

class CharacterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log = std::make_unique<engine::LogCapture>();
        // The sink records every log entry, so a test that compares order as a whole also fails on
        // an unexpected log line.
        sink = engine::Log::addSink([this](const engine::LogEntry& e) { order.push_back("log " + e.text); });
    }
    // The sink's lambda holds this, so it is taken out before the fixture and its vector are gone.
    void TearDown() override { engine::Log::removeSink(sink); }

    engine::Runtime runtime;
    std::vector<std::string> order;
    int sink{0};
    std::unique_ptr<engine::LogCapture> log;
    /// Records the kit's events in the order they happen.
    struct RecordedEvents : kit::CharacterEvents {
        explicit RecordedEvents(std::vector<std::string>& order) : seen(order) {}
        void playerDied(kit::ThirdPersonController&) override { seen.emplace_back("hook"); }
        void enemyDied(kit::EnemyAI&) override { seen.emplace_back("hook"); }
        // A reference to the fixture's own vector: with a copy, the hooks would not be lined up
        // with the log lines and listeners.
        std::vector<std::string>& seen;
    };
    void setEvents() {
        engine::SceneManager::GetActiveScene()->extension<kit::CharacterEventHub>().setEvents(
            std::make_shared<RecordedEvents>(order));
    }
};

TEST_F(CharacterTest, PlayerDiesOnceLogsThenRunsTheGameHookThenItsOwnListeners) {
    auto& player = GameObject::create("Player").addComponent<kit::ThirdPersonController>();
    setEvents();
    player.addDeathListener([this] { order.emplace_back("listener"); });
    // 100 health less 60 leaves 40, and the next 40 brings it to exactly 0, which already counts
    // as death. The third hit, the negative health and the frame after them must add no second
    // round of entries.
    player.takeDamage(60.0f);
    EXPECT_FALSE(player.isDead);
    player.takeDamage(40.0f);
    EXPECT_TRUE(player.isDead) << "health 0 is death";
    player.takeDamage(40.0f);
    player.currentHealth = -5.0f;
    runtime.step(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"log PlayerDead", "hook", "listener"}));
}

TEST_F(CharacterTest, HealthSetDirectlyIsNoticedWithinTheFrame) {
    auto& player = GameObject::create("Player").addComponent<kit::ThirdPersonController>();
    // Writing the field bypasses takeDamage(), so the death can be noticed no earlier than the
    // next frame's update.
    player.currentHealth = 0.0f;
    runtime.step(0.02f);
    EXPECT_TRUE(player.isDead);
    EXPECT_EQ(log->count("PlayerDead"), 1);
}

TEST_F(CharacterTest, EnemyRaisesItsDeathThenTheGameHookAndIsRemovedFiveSecondsLater) {
    GameObject& go = GameObject::create("Enemy");
    auto& enemy = go.addComponent<kit::EnemyAI>();
    setEvents();
    enemy.addDeathListener([this] { order.emplace_back("listener"); });
    enemy.takeDamage(150.0f);
    enemy.takeDamage(150.0f);
    // The order is the reverse of the player's: the enemy's listeners run before the game hook,
    // and no log line is written. The second hit adds nothing.
    EXPECT_EQ(order, (std::vector<std::string>{"listener", "hook"}));
    // A Ref can still be asked whether its object is alive after the object is destroyed, which a
    // plain pointer can't. The two runs end at 4.9 s and 5.1 s, on either side of the removal.
    const engine::Ref<GameObject> body(&go);
    runtime.runFor(4.9f);
    EXPECT_TRUE(body.alive());
    runtime.runFor(0.2f);
    EXPECT_FALSE(body.alive());
}

TEST_F(CharacterTest, DroppedWeaponLeavesTheHandsAndTheCharacter) {
    GameObject& player = GameObject::create("Player");
    auto& shooter = player.addComponent<kit::ShooterManager>();
    auto& melee = player.addComponent<kit::MeleeManager>();
    auto& collector = player.addComponent<kit::WeaponCollector>();
    GameObject& gun = GameObject::create("Gun");
    gun.transform().setParent(&player.transform(), false);
    // The local offset (0, 1, 0.5) under a player at (10, 0, 0) puts the gun at (10, 1, 0.5) in
    // the world. Dropping it must clear the parent yet keep that world position.
    gun.transform().setLocalPosition({0.0f, 1.0f, 0.5f});
    player.transform().setPosition({10.0f, 0.0f, 0.0f});
    collector.collect(gun);
    shooter.setRightWeapon(&gun);
    melee.setRightWeapon(&gun);
    collector.dropWeapon();
    EXPECT_EQ(collector.heldWeapon(), nullptr);
    EXPECT_FALSE(shooter.hasRightWeapon());
    EXPECT_EQ(melee.rightWeapon(), nullptr);
    EXPECT_EQ(gun.transform().parent(), nullptr);
    EXPECT_EQ(gun.transform().position(), engine::Vector3(10.0f, 1.0f, 0.5f)) << "it falls where it was";

    GameObject& other = GameObject::create("Other");
    // The collector now holds the gun while the shooter's hand holds another object, so the drop
    // must compare the hand's weapon with the dropped one before clearing it.
    shooter.setRightWeapon(&other);
    collector.collect(gun);
    collector.dropWeapon();
    EXPECT_EQ(shooter.rightWeapon(), &other) << "a hand holding something else keeps it";
    collector.dropWeapon(); // nothing held: nothing happens
}

} // namespace
