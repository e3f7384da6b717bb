/*
 * Builds the loading screen that leads into gameplay: a camera and one canvas whose SceneLoading
 * component is given the name of the scene to open, a percentage text that starts empty and the
 * image of the progress bar.
 */
#include "game/game_scenes.hpp"
#include "game/scene_loading.hpp"
#include "game/scenes/scene_builders.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

void buildMissionLoading(engine::Scene&) {
    addCamera();
    engine::GameObject& canvas = engine::GameObject::create("LoadingCanvas");
    canvas.addComponent<engine::Canvas>();
    auto& loading = canvas.addComponent<SceneLoading>();
    loading.nextScene = SceneNames::kGameplay;
    loading.PercentageTxt = &label(canvas, "PercentageTxt", "");
    loading.BarFiller = &child(canvas, "BarFiller").addComponent<engine::Image>();
}

} // namespace kex::scenes
