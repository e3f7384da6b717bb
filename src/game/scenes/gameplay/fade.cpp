#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/fade_pim.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/image.hpp"

namespace kex::scenes {

/// The black fade between mission steps and the arrest animation.
void addFade(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& fade = child(*game.canvas, "Fade");
    auto& fader = fade.addComponent<FadePim>();
    engine::GameObject& image = child(fade, "Fader");
    image.addComponent<engine::Image>().setColor({0.0f, 0.0f, 0.0f, 0.0f});
    fader.fader = &image;
    manager.fadePim = &fader;
    manager.arrestedAnim = &child(*game.canvas, "ArrestedAnimation", false);
}

} // namespace kex::scenes
