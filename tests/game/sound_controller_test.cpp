/*
 * Drives the SoundController component and the static button-click helper against the stored
 * profile. The fixture empties the profile, adds an audio source and the controller to an inactive
 * object and wires the controller's fields. A test may then write profile values before
 * startController activates the object and runs a frame. Results are read from the stored
 * integers, the active state of the on and off objects and the source's mute flag, which have to
 * agree.
 */
#include "game/base/profile_store.hpp"
#include "game/game_configuration_loot.hpp"
#include "game/sound_controller.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

namespace kex {
namespace {

using engine::GameObject;

class SoundControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        // The object stays inactive while the controller's fields are assigned; startController
        // activates it once the test has prepared the profile.
        go.setActive(false);
        source = &go.addComponent<engine::AudioSource>();
        controller = &go.addComponent<SoundController>();
        controller->mysource = source;
        controller->on = &GameObject::create("On");
        controller->off = &GameObject::create("Off");
    }
    void startController() {
        go.setActive(true);
        runtime.step(0.02f);
    }

    // A process-wide instance that outlives a test, which is why SetUp clears it.
    ProfileStore& store = ProfileStore::instance();
    // Members initialise in declaration order, so the runtime exists before go calls
    // GameObject::create.
    engine::Runtime runtime;
    GameObject& go = GameObject::create("Music");
    engine::AudioSource* source{nullptr};
    SoundController* controller{nullptr};
};

TEST_F(SoundControllerTest, FirstRunTurnsTheMusicOn) {
    startController();
    EXPECT_EQ(store.readInt("Initialized"), 1);
    EXPECT_EQ(store.readInt("PlayMusics"), 1);
    // The object named on is hidden while music plays and shown while it is muted; off is the
    // reverse.
    EXPECT_FALSE(controller->on->activeSelf());
    EXPECT_TRUE(controller->off->activeSelf());
    EXPECT_FALSE(source->mute());
}

TEST_F(SoundControllerTest, StartFollowsTheStoredSwitchOnceInitialised) {
    // With Initialized already 1, the first-run default of 1 for PlayMusics must not overwrite the
    // stored 0.
    store.writeInt("Initialized", 1);
    store.writeInt("PlayMusics", 0);
    startController();
    EXPECT_EQ(store.readInt("PlayMusics"), 0) << "an initialised profile keeps its choice";
    EXPECT_TRUE(controller->on->activeSelf());
    EXPECT_FALSE(controller->off->activeSelf());
    EXPECT_TRUE(source->mute());
}

TEST_F(SoundControllerTest, SwitchHalvesFlipAndThePlayerChoiceIsKept) {
    startController();
    engine::LogCapture log;
    controller->MusicOff();
    EXPECT_TRUE(source->mute());
    EXPECT_TRUE(controller->on->activeSelf());
    EXPECT_FALSE(controller->off->activeSelf());
    EXPECT_EQ(store.readInt("PlayMusics"), 0);
    EXPECT_EQ(log.count(" Off Function Occured"), 1);
    controller->MusicOn();
    EXPECT_FALSE(source->mute());
    EXPECT_FALSE(controller->on->activeSelf());
    EXPECT_TRUE(controller->off->activeSelf());
    EXPECT_EQ(store.readInt("PlayMusics"), 1);
}

TEST_F(SoundControllerTest, ButtonClickPlaysOnlyWithLootSoundOn) {
    auto& click = GameObject::create("ButtonClick").addComponent<engine::AudioSource>();
    click.setClip(engine::AudioClip::create("click", 0.2f));
    struct Case {
        bool hasKey;
        int sound;
        bool plays;
        const char* why;
    };
    const Case cases[] = {
        {false, 0, true, "an unset switch reads 0: sound on"},
        {true, 0, true, "sound on"},
        {true, 1, false, "sound off"},
    };
    for (const Case& c : cases) {
        store.clearAll();
        if (c.hasKey) {
            store.writeInt("sound", c.sound);
        }
        // No frame runs in this loop, so a click started by an earlier row could still be playing
        // when the sound-off row expects silence.
        click.stop();
        GameConfigurationLoot::PlayButtonSound();
        EXPECT_EQ(click.isPlaying(), c.plays) << c.why;
    }
}

} // namespace
} // namespace kex
