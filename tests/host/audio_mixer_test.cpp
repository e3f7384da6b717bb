/*
 * Checks the path from engine audio sources through the mixer to raw stereo samples, then the
 * sound bank's file loading and the opening of a device. The fixture makes the mixer the audio
 * system's output, a runtime step passes the sources' state on, and mix pulls frames by hand, so
 * results can be compared number by number. Clips are found in the bank by name, and the ramp clip
 * makes a sample's value reveal which clip frame was read. The bank and device tests stand apart
 * from that fixture.
 */
#include "host/audio_mixer.hpp"

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace hosttest {
namespace {

constexpr int kRate = 1000; ///< one sample a millisecond keeps the numbers readable

/// A clip of `frames` frames whose left and right samples are i / frames and -i / frames.
std::shared_ptr<host::Pcm> ramp(int frames) {
    auto pcm = std::make_shared<host::Pcm>();
    pcm->rate = kRate;
    for (int i = 0; i < frames; ++i) {
        // Frame i sits at indices 2i and 2i + 1, so ramp(100) holds 0.5 at index 100 and -0.5 at
        // index 101. Opposite signs keep the two sides distinguishable.
        pcm->stereo.push_back(static_cast<float>(i) / static_cast<float>(frames));
        pcm->stereo.push_back(-static_cast<float>(i) / static_cast<float>(frames));
    }
    return pcm;
}

/// A runtime whose audio goes to a mixer at kRate, no device.
class AudioMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.system<engine::AudioSystem>().setOutput(&mixer);
        bank.add("Ramp", ramp(100));
    }
    void TearDown() override {
        // The pause flag is static, so a test that failed while paused would otherwise silence the
        // tests after it.
        engine::AudioListener::setPause(false);
        // Members are destroyed in reverse order, the mixer before the runtime, so the audio
        // system must let go of its pointer to the mixer first.
        runtime.system<engine::AudioSystem>().setOutput(nullptr);
    }
    engine::AudioSource& source(float volume, bool loop) {
        auto& s = engine::GameObject::create("Speaker").addComponent<engine::AudioSource>();
        // The clip name matches the bank entry added in SetUp, and 0.1 s is the length of its 100
        // frames at kRate.
        s.setClip(engine::AudioClip::create("Ramp", 0.1f));
        s.setVolume(volume);
        s.setLoop(loop);
        s.play();
        return s;
    }
    std::vector<float> mix(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        mixer.mix(out.data(), frames);
        return out;
    }

    engine::Runtime runtime;
    host::SoundBank bank;
    // Built from the bank, so it has to be declared after it.
    host::AudioMixer mixer{bank, kRate};
};

TEST_F(AudioMixerTest, SourceAtHalfVolumeGivesTheClipAtHalfAmplitude) {
    source(0.5f, false);
    // A step of zero length lets the mixer learn of the source without moving game time, so output
    // starts at clip frame 0.
    runtime.step(0.0f);
    const std::vector<float> out = mix(50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_NEAR(out[static_cast<std::size_t>(i) * 2], 0.5f * static_cast<float>(i) / 100.0f, 1e-5f) << i;
        EXPECT_NEAR(out[static_cast<std::size_t>(i) * 2 + 1], -0.5f * static_cast<float>(i) / 100.0f, 1e-5f)
            << i;
    }
}

TEST_F(AudioMixerTest, LoopingSourceWrapsAndAOneShotSourceEnds) {
    struct Case {
        bool loop;
        float after; ///< sample 120 (20 into the second pass)
        const char* why;
    };
    const Case cases[] = {{true, 0.2f, "looping: back at the start"},
                          {false, 0.0f, "not looping: silent after the end"}};
    for (const Case& c : cases) {
        engine::AudioSource& s = source(1.0f, c.loop);
        runtime.step(0.0f);
        const std::vector<float> out = mix(150);
        EXPECT_NEAR(out[99 * 2], 0.99f, 1e-5f) << c.why;
        EXPECT_NEAR(out[120 * 2], c.after, 1e-5f) << c.why;
        // Removes this row's voice before the next one; a looping source left alive would add its
        // samples to the following mix.
        engine::Object::destroy(s.gameObject());
        runtime.step(0.0f);
    }
}

TEST_F(AudioMixerTest, PausedListenerOrStoppedSourceGivesSilence) {
    // Looping matters here: the mixes ask for 60 frames each from a 100-frame clip, so a one-shot
    // clip could run out and give silence for the wrong reason.
    engine::AudioSource& s = source(1.0f, true);
    runtime.step(0.0f);
    EXPECT_GT(mix(60)[50 * 2], 0.0f);
    engine::AudioListener::setPause(true);
    runtime.step(0.01f);
    for (float v : mix(60)) {
        EXPECT_EQ(v, 0.0f);
    }
    engine::AudioListener::setPause(false);
    runtime.step(0.01f);
    // A live voice after resuming shows that the silence below comes from stop and not from the
    // earlier pause.
    EXPECT_GT(mixer.voiceCount(), 0u);
    s.stop();
    runtime.step(0.01f);
    for (float v : mix(60)) {
        EXPECT_EQ(v, 0.0f);
    }
}

TEST_F(AudioMixerTest, PitchResamplesAndTheEngineClockIsFollowed) {
    // A thousand frames make the steps 0.001 apart and leave room for a seek to half a second.
    bank.add("Long", ramp(1000));
    engine::AudioSource& s = source(1.0f, false);
    s.setClip(engine::AudioClip::create("Long", 1.0f));
    // The helper has already started Ramp, so play is called again after the clip is swapped.
    s.play();
    s.setPitch(2.0f);
    runtime.step(0.0f);
    const std::vector<float> fast = mix(10);
    // At pitch 2, output sample 5 reads clip frame 10, which holds 10 / 1000 = 0.01.
    EXPECT_NEAR(fast[5 * 2], 10.0f / 1000.0f, 1e-5f) << "two clip frames a sample";
    s.setPitch(1.0f);
    // Half a second is clip frame 500, value 0.5. Carrying on from the ten samples mixed at pitch
    // 2 would give about 0.02 instead.
    s.setTime(0.5f);
    runtime.step(0.0f);
    EXPECT_NEAR(mix(1)[0], 0.5f, 1e-5f) << "a seek is heard at once";
}

TEST_F(AudioMixerTest, VoiceToTheListenersRightIsLouderOnTheRightAndFadesWithDistance) {
    // The listener sits at the origin with its right side along +x, so a source at x = 4 is fully
    // to the right at distance 4.
    mixer.setListener({0, 0, 0}, {1, 0, 0});
    engine::AudioSource& s = source(1.0f, true);
    s.setSpatialBlend(1.0f);
    s.transform().setPosition({4, 0, 0});
    runtime.step(0.0f);
    const std::vector<float> near = mix(60);
    EXPECT_NEAR(near[50 * 2], 0.0f, 1e-5f) << "left silent at full right pan";
    // Clip frame 50 has magnitude 0.5 and is negative on the right; a full-pan gain of sqrt(2) and
    // a distance factor of 1/4 give about -0.177.
    EXPECT_NEAR(near[50 * 2 + 1], -0.5f * std::sqrt(2.0f) / 4.0f, 1e-4f) << "right at 1/distance";
    s.setSpatialBlend(0.0f);
    runtime.step(0.0f);
    const std::vector<float> flat = mix(1);
    EXPECT_NEAR(flat[0], -flat[1], 1e-5f) << "2D: both sides alike";
}

TEST(SoundBankTest, MissingOrOutsideFilesLogOneLineAndPlayNothing) {
    kex::test::TempDir dir("sound-bank");
    std::ofstream(dir.path() / "Broken.wav") << "not a wave file";
    host::SoundBank bank(dir.path());
    engine::LogCapture capture;
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {"Nowhere", "no file"}, {"Broken", "unreadable file"}, {"../Broken", "outside the folder"}};
    for (const Case& c : cases) {
        EXPECT_EQ(bank.find(c.name), nullptr) << c.why;
        // The second lookup must fail as quietly as it can: six lookups may leave just three log
        // lines, one for each bad name, in the order of the table.
        EXPECT_EQ(bank.find(c.name), nullptr) << c.why;
    }
    ASSERT_EQ(capture.entries().size(), 3u);
    EXPECT_NE(capture.entries()[0].text.find("Nowhere"), std::string::npos);
    EXPECT_NE(capture.entries()[1].text.find("Broken"), std::string::npos);
}

TEST(SoundBankTest, WaveFileDecodesToStereo) {
    kex::test::TempDir dir("sound-bank");
    // A 16-bit mono file of four samples at 8 kHz.
    const short samples[4] = {0, 16384, -16384, 32767};
    std::ofstream out(dir.path() / "Blip.wav", std::ios::binary);
    const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus 8 bytes of samples here.
    u32(36 + sizeof(samples));
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 frames of one 2-byte sample. It has to agree with the block size and
    // bit depth that follow.
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(sizeof(samples));
    out.write(reinterpret_cast<const char*>(samples), sizeof(samples));
    // Closing flushes the buffered bytes, so the bank reads a complete file.
    out.close();
    host::SoundBank bank(dir.path());
    const auto pcm = bank.find("Blip");
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->rate, 8000);
    ASSERT_EQ(pcm->frames(), 4u);
    // Index 2 is the left side of frame 1: 16384 / 32768 = 0.5.
    EXPECT_NEAR(pcm->stereo[2], 0.5f, 1e-4f);
    EXPECT_NEAR(pcm->stereo[3], 0.5f, 1e-4f) << "mono copied to the right";
    EXPECT_NEAR(pcm->stereo[4], -0.5f, 1e-4f);
}

TEST(AudioDeviceTest, OpensOnSdlsDummyDriver) {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    host::SoundBank bank;
    std::string error;
    auto device = host::AudioDevice::open(bank, error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_GT(device->mixer().outputRate(), 0);
}

} // namespace
} // namespace hosttest
