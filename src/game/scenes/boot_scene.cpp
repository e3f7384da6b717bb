#include "game/loading.hpp"
#include "game/scenes/scene_builders.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

void buildBoot(engine::Scene&) {
    addCamera();
    addPersistentObjects();
    engine::GameObject& canvas = engine::GameObject::create("LoadingCanvas");
    canvas.addComponent<engine::Canvas>();
    auto& loading = canvas.addComponent<Loading>();
    loading.setStartScene(true);
    loading.LoadingPercentage = &label(canvas, "LoadingPercentage", "0 %");
    loading.LoadingFiller = &child(canvas, "LoadingFiller").addComponent<engine::Image>();
    loading.setTitleTexts(&label(canvas, "GameName", ""), &label(canvas, "MissionName", ""), nullptr);
}

} // namespace kex::scenes
