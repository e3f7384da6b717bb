/*
 * Turns WAV and Ogg Vorbis files into stereo float samples and keeps the results by clip name. A
 * lookup in the bank checks the name, tries the .ogg and then the .wav file in its folder, and
 * hands the file to a decoder chosen by extension; both decoders end in the same 16-bit to float
 * conversion. One mutex guards the map, which also remembers failures.
 */
#include "host/sound_bank.hpp"

#include "platform/log.hpp"

#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <cstring>

namespace host {

std::shared_ptr<const Pcm> pcmFromShorts(std::span<const short> samples, int channels, int rate) {
    auto pcm = std::make_shared<Pcm>();
    // A rate of 0 or less falls back to 44100, so the stored rate is positive.
    pcm->rate = rate > 0 ? rate : 44100;
    // Leaves before the division below; the caller gets an empty sound, not nullptr.
    if (channels <= 0) {
        return pcm;
    }
    const auto ch = static_cast<std::size_t>(channels);
    // Integer division drops a trailing partial frame: 7 samples in 2 channels make 3 frames.
    const std::size_t frames = samples.size() / ch;
    pcm->stereo.resize(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        const float l = static_cast<float>(samples[f * ch]) / 32768.0f;
        const float r = ch > 1 ? static_cast<float>(samples[f * ch + 1]) / 32768.0f : l;
        pcm->stereo[f * 2] = l;
        pcm->stereo[f * 2 + 1] = r;
    }
    return pcm;
}

namespace {

std::shared_ptr<const Pcm> decodeWav(const std::filesystem::path& path, std::string& error) {
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &length) == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    // Converted in place to 16-bit at the file's rate and channels.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS,
                          wavFormat.channels, wavFormat.freq) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts inside the buffer it is given, so the buffer needs len_mult times the input:
    // 1000 bytes of 8-bit audio need 2000 as 16-bit.
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) *
                             static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::copy(buffer, buffer + length, bytes.begin());
    SDL_FreeWAV(buffer);
    cvt.buf = bytes.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // len_cvt is set by SDL_ConvertAudio, so it counts only when a conversion ran.
    const auto converted = static_cast<std::size_t>(cvt.needed != 0 ? cvt.len_cvt : cvt.len);
    std::vector<short> samples(converted / sizeof(short));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(short));
    return pcmFromShorts(samples, wavFormat.channels, wavFormat.freq);
}

std::shared_ptr<const Pcm> decodeOgg(const std::filesystem::path& path, std::string& error) {
    int channels = 0;
    int rate = 0;
    short* data = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &data);
    if (frames < 0 || data == nullptr) {
        error = "not a readable Ogg Vorbis file";
        return nullptr;
    }
    // The decoder returns frames, so the span covers frames times channels: 100 stereo frames are
    // 200 shorts.
    std::span<const short> samples(data,
                                   static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    auto pcm = pcmFromShorts(samples, channels, rate);
    std::free(data);
    return pcm;
}

/// A plain file name: no folders, nothing hidden, no way up.
bool plainName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

std::shared_ptr<const Pcm> decodeSoundFile(const std::filesystem::path& path, std::string& error) {
    const std::string ext = path.extension().string();
    if (ext == ".ogg" || ext == ".OGG") {
        return decodeOgg(path, error);
    }
    return decodeWav(path, error);
}

std::shared_ptr<const Pcm> SoundBank::find(const std::string& clipName) {
    // Held through decoding, so two threads asking for a new clip decode it once, while other
    // lookups wait.
    std::lock_guard lock(m_mutex);
    if (auto it = m_sounds.find(clipName); it != m_sounds.end()) {
        return it->second;
    }
    std::shared_ptr<const Pcm> pcm;
    if (!plainName(clipName)) {
        engine::Log::error("sound '" + clipName + "' is not a plain file name: it plays nothing");
    } else if (m_folder.empty()) {
        engine::Log::error("sound " + clipName + " has no sound folder to come from: it plays nothing");
    } else {
        std::string error = "no " + clipName + ".ogg or " + clipName + ".wav";
        for (const char* ext : {".ogg", ".wav"}) {
            const auto path = m_folder / (clipName + ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) {
                pcm = decodeSoundFile(path, error);
                if (!pcm) {
                    error = path.string() + ": " + error;
                }
                // The first file that exists decides: a broken .ogg is reported and the .wav is
                // not tried.
                break;
            }
        }
        if (!pcm) {
            engine::Log::error("sound " + clipName + " not loaded (" + error + " in " + m_folder.string() +
                               "): it plays nothing");
        }
    }
    // nullptr is stored too, so a failed clip is searched for and logged once, until add()
    // replaces it.
    m_sounds.emplace(clipName, pcm);
    return pcm;
}

void SoundBank::add(const std::string& clipName, std::shared_ptr<const Pcm> pcm) {
    std::lock_guard lock(m_mutex);
    // Replaces an earlier entry; holders of the old sound keep it through their own shared_ptr.
    m_sounds[clipName] = std::move(pcm);
}

} // namespace host
