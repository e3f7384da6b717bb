#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>

namespace kex {

/// Sound and music toggle buttons on the prefixed "sound" and "music" keys (0 means on); both act on
/// the audio source of the scene's main camera.
class UISettingScreen : public engine::Behaviour {
    ENGINE_COMPONENT(UISettingScreen)
  public:
    engine::Ref<engine::Button> btn_SoundToggle;
    engine::Ref<engine::Button> btn_MusicToggle;
    engine::Ref<engine::Button> btn_Back;
    std::shared_ptr<engine::Sprite> sprite_On;
    std::shared_ptr<engine::Sprite> sprite_Off;
    engine::Ref<engine::Slider> sldr_Sensitivity; ///< not driven here

    void awake() override;
    void start() override;

    void InitScreen();
    void OnSoundToggle();
    void OnMusicToggle();
    void OnBack() {}
};

} // namespace kex
