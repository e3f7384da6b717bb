/*
 * Routes the master volume and the global pause to the current runtime's audio system, or to one
 * process-wide fallback when no runtime is current. The two stores are separate, and nothing here
 * copies values from one to the other.
 */
#include "platform/audio/audio_listener.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/runtime.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Used when no runtime runs (tools); a running game keeps the values in its audio system.
struct Fallback {
    float volume{1.0f};
    bool paused{false};
};
Fallback& fallback() {
    static Fallback f;
    return f;
}
} // namespace

float AudioListener::volume() {
    Runtime* rt = Runtime::current();
    return rt != nullptr ? rt->system<AudioSystem>().listenerVolume() : fallback().volume;
}

void AudioListener::setVolume(float volume) {
    if (Runtime* rt = Runtime::current()) {
        rt->system<AudioSystem>().setListenerVolume(volume);
    } else if (std::isfinite(volume)) {
        // NaN would pass through std::clamp unchanged, so non-finite values are dropped before
        // this and the old volume stays.
        fallback().volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

bool AudioListener::pause() {
    Runtime* rt = Runtime::current();
    return rt != nullptr ? rt->system<AudioSystem>().listenerPaused() : fallback().paused;
}

void AudioListener::setPause(bool paused) {
    if (Runtime* rt = Runtime::current()) {
        rt->system<AudioSystem>().setListenerPaused(paused);
    } else {
        fallback().paused = paused;
    }
}

} // namespace engine
