#pragma once

#include "host/sound_bank.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/math.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace host {

/// Mixes the voices the engine's audio system hands over each frame into stereo float samples:
/// volume, pitch by resampling, looping, one-shots, and for 3D voices (spatial blend) a distance
/// fall-off and left/right pan from the listener. Between two frames each voice plays on from where
/// it was; a voice the engine no longer lists (stopped, paused, the listener paused) falls silent.
class AudioMixer final : public engine::AudioOutput {
  public:
    AudioMixer(SoundBank& bank, int outputRate) : m_bank(bank), m_rate(outputRate > 0 ? outputRate : 48000) {}

    void submit(std::span<const engine::AudioVoice> voices) override;
    /// Where the listener is: position and its right-hand direction (world space).
    void setListener(const engine::Vector3& position, const engine::Vector3& right);
    /// Fills frames stereo frames (2 floats each) with the mix; safe from the audio thread.
    void mix(float* out, int frames);

    [[nodiscard]] int outputRate() const { return m_rate; }
    [[nodiscard]] std::size_t voiceCount() const;

    /// Distance (world units) inside which a 3D voice plays at full volume; it halves at twice that.
    float minDistance{1.0f};

  private:
    struct Playing {
        std::uint64_t sourceId{0};
        const engine::AudioClip* clip{nullptr};
        bool oneShot{false};
        int ordinal{0}; ///< among voices of the same source and clip
        std::shared_ptr<const Pcm> pcm;
        double cursor{0}; ///< in the clip's frames
        float pitch{1};
        float left{0};
        float right{0};
        bool loop{false};
        bool finished{false};
        std::uint64_t seen{0};
    };

    SoundBank& m_bank;
    int m_rate;
    mutable std::mutex m_mutex;
    std::vector<Playing> m_playing;
    engine::Vector3 m_listener{};
    engine::Vector3 m_listenerRight{1, 0, 0};
    std::uint64_t m_frame{0};
};

/// SDL's audio device playing an AudioMixer; absent (nullptr from open) when no device opens.
class AudioDevice {
  public:
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the default device for float stereo; nullptr with the reason.
    [[nodiscard]] static std::unique_ptr<AudioDevice> open(SoundBank& bank, std::string& error);
    [[nodiscard]] AudioMixer& mixer() { return *m_mixer; }

  private:
    AudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int bytes);
    std::unique_ptr<AudioMixer> m_mixer;
    unsigned m_device{0};
};

} // namespace host
