#pragma once

#include "platform/component.hpp"

namespace engine {

/// The ears of the scene (on the camera). Its statics set the master volume and pause all sound of
/// the running game.
class AudioListener final : public Behaviour {
    ENGINE_COMPONENT(AudioListener)
  public:
    AudioListener() = default;

    /// Master volume, 0 to 1.
    [[nodiscard]] static float volume();
    static void setVolume(float volume);
    /// Pauses every source except those that ignore the listener pause.
    [[nodiscard]] static bool pause();
    static void setPause(bool paused);
};

} // namespace engine
