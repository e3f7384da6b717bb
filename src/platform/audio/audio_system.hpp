#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/runtime.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// One sounding clip as the output sees it after a frame's advance.
struct AudioVoice {
    std::uint64_t sourceId{0}; ///< instance id of the source
    const AudioClip* clip{nullptr};
    double time{0.0};   ///< seconds into the clip
    float volume{0.0f}; ///< final volume, listener and mute included
    float pitch{1.0f};
    float spatialBlend{0.0f};
    bool loop{false};
    bool oneShot{false};
    Vector3 position{};
};

/// Where sound goes: the window host mixes the voices; headless there is none.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    /// Called once a frame with every voice that sounds.
    virtual void submit(std::span<const AudioVoice> voices) = 0;
};

/// Advances every playing source at the start of each frame by the unscaled frame time, unless the
/// listener or the application is paused, then hands the voices to the output.
class AudioSystem final : public RuntimeSystem {
  public:
    void frameBegin() override;
    void applicationPause(bool paused) override;

    /// A source that started playing joins the list; it leaves once it stops.
    void add(AudioSource& source);

    [[nodiscard]] float listenerVolume() const { return m_listenerVolume; }
    void setListenerVolume(float volume);
    [[nodiscard]] bool listenerPaused() const { return m_listenerPaused; }
    void setListenerPaused(bool paused) { m_listenerPaused = paused; }
    [[nodiscard]] bool applicationPaused() const { return m_applicationPaused; }

    /// Not owned; nullptr for none.
    void setOutput(AudioOutput* output) { m_output = output; }
    [[nodiscard]] std::size_t playingCount() const;

  private:
    std::vector<Ref<AudioSource>> m_sources;
    std::vector<AudioVoice> m_voices;
    AudioOutput* m_output{nullptr};
    float m_listenerVolume{1.0f};
    bool m_listenerPaused{false};
    bool m_applicationPaused{false};
};

} // namespace engine
