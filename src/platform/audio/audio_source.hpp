#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Plays clips. Playback advances on unscaled time (sound goes on while the game's time scale is 0)
/// and holds while AudioListener::pause() is set or the application is paused. A clip plays for its
/// length divided by the pitch; a source that does not loop then stops by itself.
class AudioSource final : public Behaviour {
    ENGINE_COMPONENT(AudioSource)
  public:
    AudioSource() = default;
    ~AudioSource() override;

    void onEnable() override;
    void onDisable() override;
    void fields(FieldVisitor& visitor) override;

    [[nodiscard]] std::shared_ptr<AudioClip> clip();
    /// A different clip stops what the source is playing (one-shots go on).
    void setClip(std::shared_ptr<AudioClip> clip);
    /// Resource name of the clip, looked up in Resources when no clip was set directly.
    [[nodiscard]] const std::string& clipName() const { return m_clipName; }
    void setClipName(std::string name);

    /// Starts the clip from the beginning; a paused source resumes instead.
    void play();
    /// Stops the clip and every one-shot; time goes back to 0.
    void stop();
    /// Holds the clip and one-shots where they are; play() or unPause() resumes.
    void pause();
    void unPause();
    /// Plays clip once over whatever plays, at volume × volumeScale.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    /// The clip or a one-shot is sounding (false while paused).
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPaused() const { return m_paused; }
    /// The clip itself (not a one-shot) is sounding.
    [[nodiscard]] bool clipPlaying() const { return m_playing && !m_paused; }
    /// Playback position of the clip in seconds.
    [[nodiscard]] float time() const { return static_cast<float>(m_time); }
    void setTime(float seconds);

    [[nodiscard]] float volume() const { return m_volume; }
    /// 0 to 1.
    void setVolume(float volume);
    [[nodiscard]] float pitch() const { return m_pitch; }
    /// -3 to 3; negative plays backwards, 0 holds.
    void setPitch(float pitch);
    [[nodiscard]] bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    /// Muted sources keep playing silently.
    [[nodiscard]] bool mute() const { return m_mute; }
    void setMute(bool mute) { m_mute = mute; }
    [[nodiscard]] bool playOnAwake() const { return m_playOnAwake; }
    void setPlayOnAwake(bool on) { m_playOnAwake = on; }
    /// Keeps playing while AudioListener::pause() is set (menu sounds).
    [[nodiscard]] bool ignoreListenerPause() const { return m_ignoreListenerPause; }
    void setIgnoreListenerPause(bool on) { m_ignoreListenerPause = on; }
    /// 0 = flat 2D, 1 = fully positioned in 3D (for the drawing host).
    [[nodiscard]] float spatialBlend() const { return m_spatialBlend; }
    void setSpatialBlend(float blend);

    /// volume × listener volume, 0 when muted.
    [[nodiscard]] float effectiveVolume() const;

    /// A one-shot that is sounding.
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double time{0.0};
        float volumeScale{1.0f};
    };
    [[nodiscard]] const std::vector<OneShot>& oneShots() const { return m_oneShots; }

    /// Moves playback on by seconds of unscaled time (the audio system calls this each frame).
    void advance(float seconds);

  private:
    void enlist();
    void resolveClip();

    std::shared_ptr<AudioClip> m_clip;
    std::string m_clipName;
    std::string m_resolvedName;
    std::vector<OneShot> m_oneShots;
    double m_time{0.0};
    float m_volume{1.0f};
    float m_pitch{1.0f};
    float m_spatialBlend{0.0f};
    bool m_loop{false};
    bool m_mute{false};
    bool m_playOnAwake{true};
    bool m_ignoreListenerPause{false};
    bool m_playing{false};
    bool m_paused{false};
};

} // namespace engine
