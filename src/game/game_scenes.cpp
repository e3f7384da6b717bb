#include "game/game_scenes.hpp"

#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace kex {

void addGameScenes(engine::SceneManager& scenes) {
    scenes.clearBuild();
    scenes.addToBuild("Boot",
                      [](engine::Scene&) { engine::GameObject::create("Main Camera").setTag("MainCamera"); });
}

} // namespace kex
