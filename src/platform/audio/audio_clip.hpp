#pragma once

#include <memory>
#include <string>

namespace engine {

/// A sound asset: a name and a length (headless there are no samples; the window host loads them
/// by name). Shared between sources; add it to Resources to find it by name.
class AudioClip {
  public:
    /// lengthSeconds below 0 counts as 0.
    AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 2);
    [[nodiscard]] static std::shared_ptr<AudioClip> create(std::string name, float lengthSeconds);

    [[nodiscard]] const std::string& name() const { return m_name; }
    /// Seconds at pitch 1.
    [[nodiscard]] float length() const { return m_length; }
    [[nodiscard]] int frequency() const { return m_frequency; }
    [[nodiscard]] int channels() const { return m_channels; }
    /// Sample frames per channel.
    [[nodiscard]] long samples() const;

  private:
    std::string m_name;
    float m_length{0.0f};
    int m_frequency{44100};
    int m_channels{2};
};

} // namespace engine
