/*
 * Turns the engine's list of sounding voices into one stereo stream and plays it through SDL. Each
 * frame submit matches the listed voices with the kept Playing entries, updates their gain, pitch
 * and position, and drops those no longer listed. Between frames mix runs on SDL's audio thread,
 * advances the cursors and sums the samples. One mutex guards the entries, the frame counter and
 * the listener. submit uses the listener as last set, so a new position has to be set before it to
 * count for that frame.
 */
#include "host/audio_mixer.hpp"

#include "platform/audio/audio_clip.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace host {

void AudioMixer::setListener(const engine::Vector3& position, const engine::Vector3& right) {
    std::lock_guard lock(m_mutex);
    m_listener = position;
    m_listenerRight = right.normalized();
}

std::size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(m_mutex);
    return m_playing.size();
}

void AudioMixer::submit(std::span<const engine::AudioVoice> voices) {
    // Sounds are looked up outside the lock: a first use may decode a file.
    std::vector<std::shared_ptr<const Pcm>> sounds;
    // One entry per voice, null where there is no clip or no sound, so both lists share the index
    // i below.
    sounds.reserve(voices.size());
    for (const engine::AudioVoice& v : voices) {
        sounds.push_back(v.clip != nullptr ? m_bank.find(v.clip->name()) : nullptr);
    }
    std::lock_guard lock(m_mutex);
    ++m_frame;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const engine::AudioVoice& v = voices[i];
        if (!sounds[i] || sounds[i]->frames() == 0) {
            continue;
        }
        // Counts the earlier voices with the same source, clip and kind, so two overlapping
        // one-shots of one clip get ordinals 0 and 1 and keep separate cursors.
        int ordinal = 0;
        for (std::size_t k = 0; k < i; ++k) {
            ordinal += voices[k].sourceId == v.sourceId && voices[k].clip == v.clip &&
                       voices[k].oneShot == v.oneShot;
        }
        auto it = std::find_if(m_playing.begin(), m_playing.end(), [&](const Playing& p) {
            return p.sourceId == v.sourceId && p.clip == v.clip && p.oneShot == v.oneShot &&
                   p.ordinal == ordinal;
        });
        const double engineCursor = v.time * static_cast<double>(sounds[i]->rate);
        if (it == m_playing.end()) {
            Playing p;
            p.sourceId = v.sourceId;
            p.clip = v.clip;
            p.oneShot = v.oneShot;
            p.ordinal = ordinal;
            // A voice first seen part-way through joins at the engine's position, not at the start
            // of the clip.
            p.cursor = engineCursor;
            m_playing.push_back(p);
            it = m_playing.end() - 1;
        }
        Playing& p = *it;
        p.pcm = sounds[i];
        const double length = static_cast<double>(p.pcm->frames());
        // The engine's clock is the truth; small drift between frames is left alone so the sound
        // does not stutter, a seek or a restart is followed.
        double drift = std::fabs(p.cursor - engineCursor);
        if (v.loop) {
            // Near the loop point the short way round counts: with 48000 frames, a cursor at 47900
            // and the engine at 100 are 200 frames apart, not 47800.
            drift = std::min(drift, length - drift);
        }
        // The tolerance is a tenth of a second, 4800 frames at 48000 Hz. An entry that mix ran to
        // its end is also restarted from the engine's position while the engine still lists it.
        if (drift > 0.1 * static_cast<double>(p.pcm->rate) || p.finished) {
            p.cursor = engineCursor;
            p.finished = false;
        }
        p.pitch = v.pitch;
        p.loop = v.loop;
        p.seen = m_frame;
        float gain = std::max(v.volume, 0.0f);
        float left = 1.0f;
        float right = 1.0f;
        const float blend = std::clamp(v.spatialBlend, 0.0f, 1.0f);
        if (blend > 0.0f) {
            const engine::Vector3 to = v.position - m_listener;
            const float distance = to.magnitude();
            const float falloff = distance > minDistance ? minDistance / distance : 1.0f;
            const float pan =
                distance > 1e-4f
                    ? std::clamp(engine::Vector3::dot(to / distance, m_listenerRight), -1.0f, 1.0f)
                    : 0.0f;
            // Equal power: both sides at 1 in the middle, the far side silent at full pan.
            const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
            // Blend 0 leaves a side at 1 and blend 1 applies the full pan. At full right pan the
            // angle is a quarter turn, so left becomes 0 and right about 1.41.
            left = 1.0f + blend * (std::sqrt(2.0f) * std::cos(angle) - 1.0f);
            right = 1.0f + blend * (std::sqrt(2.0f) * std::sin(angle) - 1.0f);
            // At four times minDistance the falloff is 0.25, so a blend of 0.5 scales the gain by
            // 0.625.
            gain *= 1.0f + blend * (falloff - 1.0f);
        }
        p.left = gain * left;
        p.right = gain * right;
    }
    // Entries not stamped with this frame's number were not listed or had no sound, so they go.
    std::erase_if(m_playing, [this](const Playing& p) { return p.seen != m_frame; });
}

void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    std::lock_guard lock(m_mutex);
    for (Playing& p : m_playing) {
        if (p.finished || !p.pcm) {
            continue;
        }
        const std::vector<float>& s = p.pcm->stereo;
        const auto length = static_cast<double>(p.pcm->frames());
        // Clip frames to advance per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz device
        // moves 0.91875. A negative pitch walks backwards.
        const double step =
            static_cast<double>(p.pitch) * static_cast<double>(p.pcm->rate) / static_cast<double>(m_rate);
        for (int f = 0; f < frames; ++f) {
            if (p.cursor >= length || p.cursor < 0.0) {
                if (!p.loop || step == 0.0) {
                    p.finished = true;
                    break;
                }
                p.cursor = std::fmod(p.cursor, length);
                // fmod keeps the sign, so a backward loop at -0.25 in a clip of 100 frames becomes
                // 99.75.
                if (p.cursor < 0.0) {
                    p.cursor += length;
                }
            }
            // Linear interpolation between neighbouring frames; the next one wraps when looping.
            const auto i0 = static_cast<std::size_t>(p.cursor);
            std::size_t i1 = i0 + 1;
            if (i1 >= p.pcm->frames()) {
                i1 = p.loop ? 0 : i0;
            }
            const auto t = static_cast<float>(p.cursor - static_cast<double>(i0));
            const float l = s[i0 * 2] + (s[i1 * 2] - s[i0 * 2]) * t;
            const float r = s[i0 * 2 + 1] + (s[i1 * 2 + 1] - s[i0 * 2 + 1]) * t;
            out[f * 2] += l * p.left;
            out[f * 2 + 1] += r * p.right;
            p.cursor += step;
        }
    }
    // Clamped only after all voices are summed, since the sum can pass 1 even when each voice
    // stays below it.
    for (int i = 0; i < frames * 2; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

AudioDevice::~AudioDevice() {
    // Closing the device ends the callbacks before the mixer member is destroyed. The device id is
    // 0 when opening failed, and then only the subsystem is released.
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<AudioDevice> AudioDevice::open(SoundBank& bank, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::callback;
    // The callback gets the heap object's address, which stays the same when the unique_ptr is
    // moved to the caller.
    want.userdata = device.get();
    SDL_AudioSpec have{};
    device->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->m_device == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The mixer needs the rate the device really got, so it is made after opening. SDL opens
    // devices paused, and the unpause below starts the callbacks once the mixer exists.
    device->m_mixer = std::make_unique<AudioMixer>(bank, have.freq);
    SDL_PauseAudioDevice(device->m_device, 0);
    return device;
}

void AudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    // SDL counts bytes: 8192 bytes are 1024 stereo frames of two 4-byte floats.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (device->m_mixer) {
        device->m_mixer->mix(out, frames);
    } else {
        std::fill(out, out + frames * 2, 0.0f);
    }
}

} // namespace host
