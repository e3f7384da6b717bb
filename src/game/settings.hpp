#pragma once

#include "frontend/ui_base_screen.hpp"
#include "platform/object.hpp"

namespace engine {
class Toggle;
}

namespace kex {

/// The sound-effects screen: one toggle bound to "PlaySounds".
class Settings : public UIBaseScreen {
    ENGINE_COMPONENT(Settings)
  public:
    engine::Ref<engine::Toggle> SoundToggle;

    /// Rebinds the toggle to the sound switch and shows the stored state.
    void start() override;
};

} // namespace kex
