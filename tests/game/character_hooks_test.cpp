/*
 * Fires the same shot three times, each in a fresh runtime, changing just the tag of the object
 * that is hit. The hooks are installed on the active scene first, then a target with a collider
 * and a death sound is set in the round's way. The log, the target's destroyed state and the
 * ruin's active flag then tell whether the hit counted.
 */
#include "kits/character/projectile.hpp"

#include "game/character_hooks.hpp"
#include "missions/test_destroy.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;

TEST(CharacterHooksTest, ARoundOnAnEnemyBaseSaysHelloAndBringsItDownOtherTagsDoNot) {
    struct Case {
        const char* tag;
        bool falls;
    };
    for (const Case& c : {Case{"EnemyBase", true}, Case{"Untagged", false}, Case{"Human", false}}) {
        SCOPED_TRACE(c.tag);
        engine::Runtime runtime;
        kex::installCharacterHooks(runtime.scenes().activeScene());
        GameObject& baseObject = GameObject::create("Base");
        baseObject.setTag(c.tag);
        baseObject.transform().setPosition({0, 0, 10});
        baseObject.addComponent<engine::BoxCollider>().setSize({4, 4, 4});
        baseObject.addComponent<engine::AudioSource>();
        auto& base = baseObject.addComponent<kex::TestDestroy>();
        base.deathSoundClips.push_back(engine::AudioClip::create("Crumble", 1.0f));
        GameObject& ruin = GameObject::create("Ruin");
        ruin.setActive(false);
        base.setScene(&ruin, nullptr, false);

        GameObject& round = GameObject::create("Missile");
        auto& p = round.addComponent<kit::Projectile>();
        // The 4 m box around z = 10 has its near face at z = 8, so at 100 m/s the round needs
        // about 0.08 s of the 0.5 s run.
        p.speed = 100.0f;
        // The reference tests false once the round has been destroyed.
        const engine::Ref<GameObject> flying(&round);
        engine::LogCapture log;
        runtime.runFor(0.5f, 0.02f);
        EXPECT_FALSE(flying) << "any collider stops the round; only the base's tag brings it down";
        EXPECT_EQ(log.count("Hello"), c.falls ? 1 : 0);
        EXPECT_EQ(base.destroyed(), c.falls);
        EXPECT_EQ(ruin.activeSelf(), c.falls);
    }
}

} // namespace
