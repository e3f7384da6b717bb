/*
 * Runs the playback state of one source: a main clip with its position, plus a list of one-shots
 * that share its pause flag and pitch. play and playOneShot enlist the source with the audio
 * system, which then calls advance once per frame until nothing is left to sound. The system drops
 * idle sources from its list, so code that makes a source sound again has to enlist it again. A
 * clip given by name is looked up only when first needed.
 */
#include "platform/audio/audio_source.hpp"

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
double clipSeconds(const std::shared_ptr<AudioClip>& clip) {
    return clip ? static_cast<double>(clip->length()) : 0.0;
}
} // namespace

AudioSource::~AudioSource() = default;

void AudioSource::fields(FieldVisitor& visitor) {
    // The visitor works on a copy because it may write as well as read. setClipName drops the clip
    // and stops playback, so it runs only on a real change; otherwise merely listing the fields
    // would silence the source.
    std::string clipName = m_clipName;
    visitor.field("clipName", clipName);
    if (clipName != m_clipName) {
        setClipName(std::move(clipName));
    }
    visitor.field("playOnAwake", m_playOnAwake);
    visitor.field("loop", m_loop);
    visitor.field("mute", m_mute);
    // Volume, pitch and blend go through their setters, so a loaded value obeys the same limits as
    // one set from code: a volume of 1.5 becomes 1, and NaN keeps the old value.
    float volume = m_volume;
    visitor.field("volume", volume);
    setVolume(volume);
    float pitch = m_pitch;
    visitor.field("pitch", pitch);
    setPitch(pitch);
    float blend = m_spatialBlend;
    visitor.field("spatialBlend", blend);
    setSpatialBlend(blend);
    visitor.field("ignoreListenerPause", m_ignoreListenerPause);
}

void AudioSource::onEnable() {
    if (m_playOnAwake) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::resolveClip() {
    // A loader may fill clipName after the component was added; look it up on first use.
    if (m_clip || m_clipName.empty() || m_clipName == m_resolvedName) {
        return;
    }
    // Noted before the lookup, so a missing clip is searched for and warned about once per name
    // instead of on every call.
    m_resolvedName = m_clipName;
    m_clip = Resources::load<AudioClip>(m_clipName);
    if (!m_clip) {
        Log::warning("AudioSource: no audio clip named '" + m_clipName + "'");
    }
}

std::shared_ptr<AudioClip> AudioSource::clip() {
    resolveClip();
    return m_clip;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip) {
        return;
    }
    m_clip = std::move(clip);
    // Counts the current name as already looked up, so that replacing a clip with null leaves the
    // source empty instead of letting resolveClip bring the named clip back.
    m_resolvedName = m_clipName;
    m_playing = false;
    m_time = 0.0;
}

void AudioSource::setClipName(std::string name) {
    m_clipName = std::move(name);
    m_clip.reset();
    // With no resolved name, the next use looks the clip up again, even if the name is the same as
    // before.
    m_resolvedName.clear();
    m_playing = false;
    m_time = 0.0;
}

void AudioSource::enlist() {
    if (Runtime* rt = Runtime::current()) {
        rt->system<AudioSystem>().add(*this);
    }
}

void AudioSource::play() {
    resolveClip();
    // A held clip resumes where it was. If only one-shots were held, m_playing is false after
    // unPause, and the clip goes on to start from its beginning below.
    if (m_paused) {
        unPause();
        if (m_playing) {
            return;
        }
    }
    if (!m_clip) {
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::warning("Can not play a disabled audio source");
        return;
    }
    m_playing = true;
    // Backwards playback has to begin at the end: a 2 s clip at pitch -1 starts at 2.0 and runs
    // down to 0.
    m_time = m_pitch < 0.0f ? clipSeconds(m_clip) : 0.0;
    enlist();
}

void AudioSource::stop() {
    m_playing = false;
    m_paused = false;
    m_time = 0.0;
    m_oneShots.clear();
}

void AudioSource::pause() {
    // Pausing an idle source does nothing, so m_paused is not left set on a source with nothing to
    // resume.
    if (m_playing || !m_oneShots.empty()) {
        m_paused = true;
    }
}

void AudioSource::unPause() {
    m_paused = false;
    if (m_playing || !m_oneShots.empty()) {
        // The system ignores a source it already lists, so enlisting again does no harm.
        enlist();
    }
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::warning("playOneShot was called with a null AudioClip.");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::warning("Can not play a disabled audio source");
        return;
    }
    // There is no upper limit, so a scale of 2 doubles the shot; negative values become 0 and
    // non-finite ones 1.
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    m_oneShots.push_back({std::move(clip), 0.0, scale});
    enlist();
}

bool AudioSource::isPlaying() const {
    return !m_paused && (m_playing || !m_oneShots.empty());
}

void AudioSource::setTime(float seconds) {
    if (!std::isfinite(seconds)) {
        return;
    }
    m_time = std::clamp(static_cast<double>(seconds), 0.0, clipSeconds(m_clip));
}

void AudioSource::setVolume(float volume) {
    if (std::isfinite(volume)) {
        m_volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void AudioSource::setPitch(float pitch) {
    if (std::isfinite(pitch)) {
        m_pitch = std::clamp(pitch, -3.0f, 3.0f);
    }
}

void AudioSource::setSpatialBlend(float blend) {
    if (std::isfinite(blend)) {
        m_spatialBlend = std::clamp(blend, 0.0f, 1.0f);
    }
}

float AudioSource::effectiveVolume() const {
    if (m_mute) {
        return 0.0f;
    }
    return m_volume * AudioListener::volume();
}

void AudioSource::advance(float seconds) {
    // The negated comparison also catches NaN, which would otherwise spoil every position it is
    // added to.
    if (m_paused || !(seconds > 0.0f) || !std::isfinite(seconds)) {
        return;
    }
    const double step = static_cast<double>(seconds) * static_cast<double>(m_pitch);
    if (m_playing) {
        const double length = clipSeconds(m_clip);
        m_time += step;
        // A missing or zero-length clip ends at once, even when looping; this also keeps a zero
        // divisor away from fmod below.
        if (length <= 0.0) {
            m_playing = false;
            m_time = 0.0;
        } else if (m_time >= length || m_time < 0.0) {
            if (m_loop) {
                // fmod keeps the sign of the time, hence the correction after it. With a 2 s clip,
                // 2.5 wraps to 0.5, while -0.5 stays -0.5 and then becomes 1.5.
                m_time = std::fmod(m_time, length);
                if (m_time < 0.0) {
                    m_time += length;
                }
            } else {
                m_playing = false;
                m_time = 0.0;
            }
        }
    }
    // One-shots run forwards at the source's pitch, whatever its sign.
    const double shotStep = std::abs(step);
    for (OneShot& o : m_oneShots) {
        o.time += shotStep;
    }
    // Finished shots are erased after all have moved, so the loop above never runs over a changing
    // vector. At pitch 0 they neither move nor end.
    m_oneShots.erase(std::remove_if(m_oneShots.begin(), m_oneShots.end(),
                                    [](const OneShot& o) { return o.time >= clipSeconds(o.clip); }),
                     m_oneShots.end());
}

} // namespace engine
