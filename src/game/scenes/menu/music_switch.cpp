/*
 * Sets up looping menu music and two buttons that switch it through a SoundController. The audio
 * source and the controller sit on the same object, with the buttons as its children. The
 * controller is given the source first, and both button objects once they are built and styled.
 */
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "game/sound_controller.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace kex::scenes {

/// The menu music with its on and off buttons.
void addMusicSwitch(MenuBuild& menu) {
    engine::GameObject& music = child(menu.canvas, "MusicSwitch");
    auto& source = music.addComponent<engine::AudioSource>();
    source.setClip(engine::AudioClip::create("MenuMusic", 90.0f));
    source.setLoop(true);
    source.setPlayOnAwake(true);
    auto& controller = music.addComponent<SoundController>();
    controller.mysource = &source;
    // Unlike labelledButton, this helper takes no position, size or caption, so these are added
    // separately below.
    engine::Button& musicOn = button(
        music, "MusicOnButton", controller, [&controller] { controller.MusicOn(); },
        "SoundController.MusicOn");
    engine::Button& musicOff = button(
        music, "MusicOffButton", controller, [&controller] { controller.MusicOff(); },
        "SoundController.MusicOff");
    // Each button shows what a press does, at the top left over the title screen.
    layout::place(musicOn.gameObject(), {-560, 320}, {140, 44});
    layout::text(musicOn.gameObject(), "Text", "Music on", {0, 0}, {140, 44}, 20);
    layout::place(musicOff.gameObject(), {-560, 320}, {140, 44});
    layout::text(musicOff.gameObject(), "Text", "Music off", {0, 0}, {140, 44}, 20);
    // Loops over pointers because an initializer list cannot hold references. Each button must
    // already carry an Image.
    for (engine::Button* b : {&musicOn, &musicOff}) {
        b->gameObject().getComponent<engine::Image>()->setColor(engine::Color{0.3f, 0.3f, 0.45f, 1.0f});
    }
    // Both buttons fill the same rectangle, so only one of them can usefully be visible at a time.
    // The controller gets the objects and not the Button components, which lets it switch them
    // whole.
    controller.on = &musicOn.gameObject();
    controller.off = &musicOff.gameObject();
}

} // namespace kex::scenes
