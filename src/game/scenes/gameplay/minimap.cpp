/*
 * Builds the HUD minimap as a child of the canvas and hands it the player's transform to centre
 * on, so the player has to be in the manager before this runs.
 */
#include "kits/minimap/minimap.hpp"

#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/ui/rect_transform.hpp"

namespace kex::scenes {

namespace {

constexpr float kMapPixels = 200.0f;
constexpr float kMapMetres = 150.0f;
constexpr float kMargin = 20.0f;

} // namespace

/// The minimap in the HUD's top-right corner, centred on the player.
void addMinimap(GameplayBuild& game) {
    if (game.canvas == nullptr) {
        return;
    }
    engine::GameObject& go = child(*game.canvas, "Minimap");
    engine::RectTransform& rect = engine::RectTransform::of(go);
    rect.setAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    rect.setPivot({1.0f, 1.0f});
    // Anchor and pivot are the same corner, so negative offsets move the map inwards: its
    // top-right corner ends 20 units left of and below the canvas corner.
    rect.setAnchoredPosition({-kMargin, -kMargin});
    auto& map = go.addComponent<kit::Minimap>();
    map.sizePixels = kMapPixels;
    map.worldRadius = kMapMetres;
    if (game.manager->Player) {
        map.centre = &game.manager->Player->transform();
    }
}

} // namespace kex::scenes
