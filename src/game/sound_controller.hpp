#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

namespace kex {

/// The music switch: two halves (on, off) of a button and the music source, kept in step with the
/// "PlayMusics" key. A profile that has never run turns the music on.
class SoundController : public engine::Behaviour {
    ENGINE_COMPONENT(SoundController)
  public:
    /// The music source.
    engine::Ref<engine::AudioSource> mysource;
    /// The half shown while the music is off (it turns it on).
    engine::Ref<engine::GameObject> on;
    /// The half shown while the music is on (it turns it off).
    engine::Ref<engine::GameObject> off;
    engine::Ref<engine::AudioSource> Audios;

    void start() override;
    void MusicOn();
    void MusicOff();
};

} // namespace kex
