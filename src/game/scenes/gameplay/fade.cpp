/*
 * Puts a full-screen black image under a FadePim and an arrest animation object on the canvas; the
 * manager, the canvas and the HUD must exist before it runs, since all three are dereferenced
 * unchecked.
 */
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/fade_pim.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/image.hpp"

namespace kex::scenes {

/// The black fade between mission steps and the arrest animation, both over the whole screen.
void addFade(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& fade = child(*game.canvas, "Fade");
    hud::stretch(fade);
    auto& fader = fade.addComponent<FadePim>();
    engine::GameObject& image = child(fade, "Fader");
    hud::stretch(image);
    auto& black = image.addComponent<engine::Image>();
    // Alpha starts at 0, so the screen is clear until something raises it.
    black.setColor({0.0f, 0.0f, 0.0f, 0.0f});
    black.setRaycastTarget(false);
    // FadePim and the HUD share this one image.
    fader.fader = &image;
    manager.fadePim = &fader;
    game.hud->fader = &image;
    manager.arrestedAnim = &child(*game.canvas, "ArrestedAnimation", false);
    hud::stretch(*manager.arrestedAnim);
}

} // namespace kex::scenes
