#include "game/scenes/menu_scene.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"

namespace kex::scenes {

/// The click sound the menu's buttons play.
void addButtonClick(MenuBuild&) {
    engine::GameObject::create("ButtonClick")
        .addComponent<engine::AudioSource>()
        .setClip(engine::AudioClip::create("ButtonClick", 0.15f));
}

} // namespace kex::scenes
