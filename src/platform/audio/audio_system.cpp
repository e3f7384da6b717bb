/*
 * Keeps a list of sources that have something to play and turns it into a list of voices every
 * frame. Each pass advances a source first and builds its voices second, so a clip that ends in
 * this frame gives no voice. Sources that are finished or destroyed are then removed, and the
 * voices go to the output if one is set.
 */
#include "platform/audio/audio_system.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSystem::add(AudioSource& source) {
    // A source listed twice would advance at double speed and sound twice.
    const bool listed = std::any_of(m_sources.begin(), m_sources.end(),
                                    [&](const Ref<AudioSource>& s) { return s.get() == &source; });
    if (!listed) {
        m_sources.emplace_back(&source);
    }
}

void AudioSystem::setListenerVolume(float volume) {
    if (std::isfinite(volume)) {
        m_listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void AudioSystem::applicationPause(bool paused) {
    m_applicationPaused = paused;
}

std::size_t AudioSystem::playingCount() const {
    return static_cast<std::size_t>(std::count_if(
        m_sources.begin(), m_sources.end(), [](const Ref<AudioSource>& s) { return s && s->isPlaying(); }));
}

void AudioSystem::frameBegin() {
    const float dt = Time::unscaledDeltaTime();
    // Clearing rather than recreating the vector lets its storage be reused from frame to frame.
    m_voices.clear();
    // Sources may be destroyed or stop while listed; index loop because advance never adds.
    for (const Ref<AudioSource>& ref : m_sources) {
        AudioSource* s = ref.get();
        if (s == nullptr) {
            continue;
        }
        // A held source gives no voices but stays listed, because its own isPlaying does not know
        // about these pauses; it carries on by itself when they end.
        const bool held = m_applicationPaused || (m_listenerPaused && !s->ignoreListenerPause());
        if (!held) {
            s->advance(dt);
        }
        if (!s->isPlaying() || held) {
            continue;
        }
        // Listener volume and mute are already included, so a one-shot only multiplies in its own
        // scale: 0.5 source × 0.5 listener × 2 gives 0.5. Muted sources still produce voices, at
        // volume 0.
        const float volume = s->effectiveVolume();
        const Vector3 position = s->transform().position();
        if (s->clipPlaying()) {
            AudioVoice v;
            v.sourceId = s->instanceId();
            // The voice only borrows the clip; the source's shared pointer keeps it alive.
            v.clip = s->clip().get();
            v.time = s->time();
            v.volume = volume;
            v.pitch = s->pitch();
            v.spatialBlend = s->spatialBlend();
            v.loop = s->loop();
            v.position = position;
            m_voices.push_back(v);
        }
        for (const AudioSource::OneShot& o : s->oneShots()) {
            AudioVoice v;
            v.sourceId = s->instanceId();
            v.clip = o.clip.get();
            v.time = o.time;
            v.volume = volume * o.volumeScale;
            v.pitch = s->pitch();
            v.spatialBlend = s->spatialBlend();
            v.oneShot = true;
            v.position = position;
            m_voices.push_back(v);
        }
    }
    m_sources.erase(
        std::remove_if(m_sources.begin(), m_sources.end(),
                       [](const Ref<AudioSource>& s) { return !s || (!s->isPlaying() && !s->isPaused()); }),
        m_sources.end());
    if (m_output != nullptr) {
        m_output->submit(m_voices);
    }
}

} // namespace engine
