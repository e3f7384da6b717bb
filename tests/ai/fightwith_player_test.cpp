/*
 * Checks a fighter's collider switches and its sense of whether the player is near. Each of the
 * six handlers turns one limb's collider on or off and writes one log line, and it still logs when
 * the collider no longer exists. The second test lets physics do the work: the player is found
 * after the first frame, and a trigger zone on the fighter sets and clears the closeness flag as
 * the player moves in and out.
 */
#include "ai/fightwith_player.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;

TEST(FightwithPlayerTest, EachHandlerSwitchesItsColliderAndSaysSo) {
    engine::Runtime runtime;
    GameObject& fighterObject = GameObject::create("Fighter");
    auto& fighter = fighterObject.addComponent<kex::FightwithPlayer>();
    // Limbs start switched off, so the enable rows further down have a change to show.
    auto limb = [&](const char* name) -> engine::Collider& {
        GameObject& go = GameObject::create(name);
        go.transform().setParent(&fighterObject.transform());
        auto& box = go.addComponent<engine::BoxCollider>();
        box.setIsTrigger(true);
        box.setEnabled(false);
        return box;
    };
    engine::Collider& left = limb("LeftHand");
    engine::Collider& right = limb("RightHand");
    engine::Collider& leg = limb("RightLeg");
    fighter.leftHandCollider = &left;
    fighter.rightHandCollider = &right;
    fighter.RightlegCollider = &leg;

    struct Case {
        void (kex::FightwithPlayer::*handler)();
        engine::Collider* collider;
        bool enabled;
        const char* line;
    };
    // Order matters: the three enables run first, so each disable acts on a collider that is on.
    // Turned round, the disable rows would pass without any effect.
    const Case cases[] = {
        {&kex::FightwithPlayer::EnableLeftCollider, &left, true, "Enable Left Hand Collider"},
        {&kex::FightwithPlayer::EnableRightCollider, &right, true, "Enable Right Hand Collider"},
        {&kex::FightwithPlayer::EnableLegCollider, &leg, true, "Enable leg Hand Collider"},
        {&kex::FightwithPlayer::disbleLeftCollider, &left, false, "Disable Left Hand Collider"},
        {&kex::FightwithPlayer::disableRightCollider, &right, false, "Disable Right Hand Collider"},
        {&kex::FightwithPlayer::disableLegCollider, &leg, false, "Disable Leg Collider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new capture for each row, so the count of 1 covers this call alone.
        engine::LogCapture log;
        (fighter.*c.handler)();
        EXPECT_EQ(c.collider->enabled(), c.enabled);
        EXPECT_EQ(log.count(c.line), 1);
    }

    // A handler whose collider is gone only logs.
    engine::Object::destroy(right.gameObject());
    // Destruction takes effect with the frame; after it the fighter's reference to the right hand
    // is empty.
    runtime.step(0.02f);
    engine::LogCapture log;
    fighter.EnableRightCollider();
    EXPECT_EQ(log.count("Enable Right Hand Collider"), 1);
}

TEST(FightwithPlayerTest, FindsThePlayerAndKnowsWhenItIsClose) {
    engine::Runtime runtime;
    GameObject& player = GameObject::create("Player");
    player.setTag("Player");
    player.transform().setPosition({0, 0, -10});
    player.addComponent<engine::BoxCollider>();
    auto& body = player.addComponent<engine::Rigidbody>();
    body.setIsKinematic(true);

    GameObject& fighterObject = GameObject::create("Fighter");
    auto& zone = fighterObject.addComponent<engine::BoxCollider>();
    // The zone reaches 1.5 m from the origin along each axis. The player goes from z -10, outside,
    // to 0.5, inside, and then to 10, outside again on the far side.
    zone.setSize({3, 3, 3});
    zone.setIsTrigger(true);
    auto& fighter = fighterObject.addComponent<kex::FightwithPlayer>();
    // The fighter looks for the player when it starts, so the player must exist before this frame.
    runtime.step(0.02f);
    EXPECT_EQ(fighter.Player.get(), &player);
    EXPECT_FALSE(fighter.isClosed);

    // Body and transform are moved together, so physics and scene agree on the position whichever
    // is read first.
    body.setPosition({0, 0, 0.5f});
    player.transform().setPosition({0, 0, 0.5f});
    // Two steps give the trigger contact time to be detected and delivered before the flag is
    // read; the same holds for leaving.
    runtime.step(0.02f);
    runtime.step(0.02f);
    EXPECT_TRUE(fighter.isClosed);
    body.setPosition({0, 0, 10});
    player.transform().setPosition({0, 0, 10});
    runtime.step(0.02f);
    runtime.step(0.02f);
    EXPECT_FALSE(fighter.isClosed);
}

} // namespace
