#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Decoded sound: interleaved stereo float samples at the file's own rate.
struct Pcm {
    int rate{44100};
    std::vector<float> stereo; ///< left, right, left, right...
    [[nodiscard]] std::size_t frames() const { return stereo.size() / 2; }
};

/// Decodes a WAV file (through SDL) or an Ogg Vorbis file (stb_vorbis) to stereo floats; nullptr and
/// the reason when it cannot.
[[nodiscard]] std::shared_ptr<const Pcm> decodeSoundFile(const std::filesystem::path& path,
                                                         std::string& error);
/// Interleaved 16-bit samples of any channel count as stereo floats (mono is copied to both sides,
/// channels past the second are dropped).
[[nodiscard]] std::shared_ptr<const Pcm> pcmFromShorts(std::span<const short> samples, int channels,
                                                       int rate);

/// The sounds of the game's clips by clip name, decoded on first use from a folder ("NAME.ogg" or
/// "NAME.wav"). A clip with no readable file logs one line naming it and plays nothing.
class SoundBank {
  public:
    explicit SoundBank(std::filesystem::path folder = {}) : m_folder(std::move(folder)) {}

    /// The sound for a clip name, or nullptr (missing, unreadable, or a name that is not a plain
    /// file name: clip names never reach outside the folder).
    [[nodiscard]] std::shared_ptr<const Pcm> find(const std::string& clipName);
    /// Puts decoded samples under a name (sounds made in code, tests).
    void add(const std::string& clipName, std::shared_ptr<const Pcm> pcm);

  private:
    std::filesystem::path m_folder;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const Pcm>, std::less<>> m_sounds;
};

} // namespace host
