/*
 * Builds sound assets whose length, rate and channel count are always usable, replacing bad input
 * with defaults, and derives the frame count from them.
 */
#include "platform/audio/audio_clip.hpp"

#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, float lengthSeconds, int frequency, int channels)
    : m_name(std::move(name)),
      m_length(std::isfinite(lengthSeconds) && lengthSeconds > 0.0f ? lengthSeconds : 0.0f),
      m_frequency(frequency > 0 ? frequency : 44100), m_channels(channels > 0 ? channels : 1) {}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, float lengthSeconds) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
}

long AudioClip::samples() const {
    // Multiplying in double before rounding keeps long clips exact; 0.5 s at 44100 gives 22050.
    return std::lround(static_cast<double>(m_length) * m_frequency);
}

} // namespace engine
