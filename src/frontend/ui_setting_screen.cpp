/*
 * Keeps the two stored switches, their button images and the main camera's audio source in step.
 * awake connects the buttons and start shows the stored state. A toggle changes the stored value
 * first and then calls InitScreen, which reads both values back and applies them.
 */
#include "frontend/ui_setting_screen.hpp"

#include "game/game_configuration.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

#include <string_view>

namespace kex {

namespace {

/// Shows the switch's state on its button and applies it to the camera's audio source.
void applySwitch(engine::Button* button, int value, const std::shared_ptr<engine::Sprite>& on,
                 const std::shared_ptr<engine::Sprite>& off) {
    // Zero means on, so any other stored value shows as off.
    const bool isOn = value == 0;
    // A missing button or image skips only the picture; the audio below is still set.
    if (button != nullptr) {
        if (auto* image = button->gameObject().getComponent<engine::Image>()) {
            image->setSprite(isOn ? on : off);
        }
    }
    engine::Camera* camera = engine::Camera::main();
    engine::AudioSource* source =
        camera != nullptr ? camera->gameObject().getComponent<engine::AudioSource>() : nullptr;
    if (source == nullptr) {
        return;
    }
    if (isOn) {
        source->setVolume(1.0f);
        source->setMute(false);
    } else {
        // Muting leaves the volume untouched; the on branch sets both, so it does not depend on
        // the earlier state.
        source->setMute(true);
    }
}

// Any nonzero value becomes 0, so a stored 2 flips to on just as 1 does.
void flip(std::string_view key) {
    GameConfiguration::SetIntegerGameKeyValue(key,
                                              GameConfiguration::GetIntegerGameKeyValue(key) == 0 ? 1 : 0);
}

} // namespace

void UISettingScreen::awake() {
    if (btn_SoundToggle) {
        btn_SoundToggle->onClick().addListener([this] { OnSoundToggle(); });
    }
    if (btn_MusicToggle) {
        btn_MusicToggle->onClick().addListener([this] { OnMusicToggle(); });
    }
    if (btn_Back) {
        btn_Back->onClick().addListener([this] { OnBack(); });
    }
}

void UISettingScreen::start() {
    InitScreen();
}

// Can be called repeatedly, since it only reads the stored values and applies them.
void UISettingScreen::InitScreen() {
    applySwitch(btn_SoundToggle.get(),
                GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameSoundKey), sprite_On,
                sprite_Off);
    applySwitch(btn_MusicToggle.get(),
                GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameMusicKey), sprite_On,
                sprite_Off);
}

void UISettingScreen::OnSoundToggle() {
    flip(GameConfiguration::gameSoundKey);
    InitScreen();
}

void UISettingScreen::OnMusicToggle() {
    flip(GameConfiguration::gameMusicKey);
    InitScreen();
}

} // namespace kex
