/*
 * Plays clips through AudioSource components and moves time on with fixed frames of a Runtime, so
 * positions can be worked out as frames divided by 60. The tests cover the clip's own playback,
 * one-shots laid over it, and the things that hold, silence or end them: listener pause,
 * application pause, mute, disabling and destruction. Sound runs on real time, not on scaled game
 * time. The AudioSystem gathers what is playing and hands it to an output each frame.
 */
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;

// At this step 6 frames are 0.1 s and 30 frames are 0.5 s, the amounts used throughout.
constexpr float kFrame = 1.0f / 60.0f;

class AudioSourceTest : public ::testing::Test {
  protected:
    // The members below are initialised before this body runs, so the runtime is there for the new
    // object and the clip is ready to assign.
    AudioSourceTest() {
        engine::GameObject& go = engine::GameObject::create("Speaker");
        source = &go.addComponent<AudioSource>();
        source->setClip(clip);
    }
    // Declared first so that it exists before the other members and is destroyed after them.
    engine::Runtime runtime;
    std::shared_ptr<AudioClip> clip = AudioClip::create("Engine", 1.0f);
    // Not owned here. It must not be used once its game object has been destroyed and a frame has
    // run.
    AudioSource* source{nullptr};
};

TEST_F(AudioSourceTest, PlayingEndsWhenTheClipLengthHasPlayedAtThePitch) {
    struct Case {
        float pitch;
        float seconds; ///< how long a 1 s clip lasts
    };
    const Case cases[] = {{1.0f, 1.0f}, {2.0f, 0.5f}, {0.5f, 2.0f}};
    for (const Case& c : cases) {
        source->setPitch(c.pitch);
        source->play();
        ASSERT_TRUE(source->isPlaying());
        // At pitch 2 the 1 s clip lasts 0.5 s, or 30 frames: it must still play after 28 and be
        // over after 32. Two frames on either side absorb the rounding of 1/60.
        const int frames = static_cast<int>(c.seconds * 60.0f);
        runtime.runFrames(frames - 2, kFrame);
        EXPECT_TRUE(source->isPlaying()) << "pitch " << c.pitch << " before the end";
        runtime.runFrames(4, kFrame);
        EXPECT_FALSE(source->isPlaying()) << "pitch " << c.pitch << " after the end";
        EXPECT_EQ(source->time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, LoopWrapsAndKeepsPlaying) {
    source->setLoop(true);
    source->play();
    // 90 frames are 1.5 s, so a 1 s loop has wrapped once and stands at 0.5 s.
    runtime.runFrames(90, kFrame);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

TEST_F(AudioSourceTest, SoundFollowsRealTimeAndTheListenerPause) {
    source->play();
    engine::Time::setTimeScale(0.0f);
    runtime.runFrames(30, kFrame);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f) << "a game paused by time scale still sounds";
    engine::Time::setTimeScale(1.0f);

    AudioListener::setPause(true);
    runtime.runFrames(30, kFrame);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f) << "the listener pause holds every source";
    EXPECT_TRUE(source->isPlaying()) << "held, not stopped";

    engine::GameObject& menu = engine::GameObject::create("Menu");
    auto& click = menu.addComponent<AudioSource>();
    click.setIgnoreListenerPause(true);
    // 0.2 s is 12 frames, so the click has ended well within the 30 frames that run while the
    // listener is paused.
    click.setClip(AudioClip::create("Click", 0.2f));
    click.play();
    runtime.runFrames(30, kFrame);
    EXPECT_FALSE(click.isPlaying()) << "menu sounds ignore the listener pause";
    AudioListener::setPause(false);
    // The held source stands at 0.5 s of 1 s, and these 30 frames play the remaining half.
    runtime.runFrames(30, kFrame);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ApplicationPauseHoldsSound) {
    source->play();
    runtime.runFrames(6, kFrame);
    runtime.applicationPause(true);
    // These 60 frames add nothing: 6 frames before the pause and 6 after it give 0.2 s.
    runtime.runFrames(60, kFrame);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
    runtime.applicationPause(false);
    runtime.runFrames(6, kFrame);
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
}

TEST_F(AudioSourceTest, PauseResumesWhereItStoppedAndStopRewinds) {
    source->play();
    runtime.runFrames(30, kFrame);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    // Frames that pass while paused do not move the position, so play() carries on from 0.5 s.
    // After stop() it starts from 0 instead, and 6 frames reach 0.1 s.
    runtime.runFrames(30, kFrame);
    source->play(); // resumes a paused source
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    source->play();
    runtime.runFrames(6, kFrame);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
}

TEST_F(AudioSourceTest, OneShotsSoundOverTheClip) {
    // 0.25 s is 15 frames, so the shot still sounds after 12 and is over after 16. isPlaying()
    // takes one-shots into account, while time() follows the clip alone.
    source->playOneShot(AudioClip::create("Shot", 0.25f), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f) << "the clip itself did not start";
    runtime.runFrames(12, kFrame);
    EXPECT_TRUE(source->isPlaying());
    runtime.runFrames(4, kFrame);
    EXPECT_FALSE(source->isPlaying());

    engine::LogCapture log;
    source->playOneShot(nullptr);
    EXPECT_EQ(log.count("playOneShot was called with a null AudioClip."), 1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, MuteVolumeAndClipChanges) {
    source->setVolume(1.5f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->setVolume(0.4f);
    AudioListener::setVolume(0.5f);
    // The source's 0.4 times the listener's 0.5 gives 0.2. Mute brings this product to 0 without
    // stopping playback.
    EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.2f);
    source->setMute(true);
    source->play();
    runtime.runFrames(6, kFrame);
    EXPECT_TRUE(source->isPlaying()) << "a muted source keeps playing silently";
    EXPECT_EQ(source->effectiveVolume(), 0.0f);
    source->setClip(AudioClip::create("Other", 3.0f));
    EXPECT_FALSE(source->isPlaying()) << "a new clip stops the old one";
    EXPECT_EQ(source->clip()->length(), 3.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDisable) {
    engine::GameObject& go = engine::GameObject::create("Music");
    auto& music = go.addComponent<AudioSource>(); // starts with no clip: nothing to play
    EXPECT_FALSE(music.isPlaying());
    engine::Resources::add<AudioClip>("Theme", AudioClip::create("Theme", 10.0f));
    music.setClipName("Theme");
    // The source was first enabled when it had no clip. Switching the object off and on enables it
    // again, now with a name that can be found.
    go.setActive(false);
    go.setActive(true);
    EXPECT_TRUE(music.isPlaying()) << "enabled again with playOnAwake: plays the clip found by name";
    music.setEnabled(false);
    EXPECT_FALSE(music.isPlaying()) << "a disabled source is silent";
    // The clip was added under a global name, so it is removed before it can turn up in another
    // test.
    engine::Resources::remove("Theme");
}

TEST_F(AudioSourceTest, OutputReceivesTheVoicesEachFrame) {
    struct Capture : engine::AudioOutput {
        void submit(std::span<const engine::AudioVoice> voices) override {
            // A span does not own its elements, so the voices are copied for checking after the
            // frame.
            last.assign(voices.begin(), voices.end());
            ++frames;
        }
        std::vector<engine::AudioVoice> last;
        int frames{0};
    } output;
    runtime.system<engine::AudioSystem>().setOutput(&output);
    source->setVolume(0.5f);
    source->play();
    source->playOneShot(AudioClip::create("Horn", 2.0f));
    runtime.step(kFrame);
    // The entries are indexed below, so a wrong count must stop the test. The clip's voice comes
    // first, then the one-shot.
    ASSERT_EQ(output.last.size(), 2u);
    EXPECT_EQ(output.last[0].clip, clip.get());
    EXPECT_FLOAT_EQ(output.last[0].volume, 0.5f);
    EXPECT_TRUE(output.last[1].oneShot);
    // The output is a local of this test while the runtime is a fixture member that outlives it,
    // so the pointer must be cleared first.
    runtime.system<engine::AudioSystem>().setOutput(nullptr);
}

TEST_F(AudioSourceTest, DestroyedSourceIsDroppedQuietly) {
    source->play();
    // The object goes at the end of a frame, and after that only the system's count is read, not
    // the source.
    engine::Object::destroy(source->gameObject());
    runtime.runFrames(3, kFrame);
    EXPECT_EQ(runtime.system<engine::AudioSystem>().playingCount(), 0u);
}

} // namespace
