/*
 * Rebuilds the scene list from empty, so a second call leaves no duplicates. The order of the
 * calls sets the indexes, and the three menu names share one builder.
 */
#include "game/game_scenes.hpp"

#include "game/scenes/scene_builders.hpp"
#include "platform/scene.hpp"

namespace kex {

void addGameScenes(engine::SceneManager& build) {
    build.clearBuild();
    build.addToBuild(SceneNames::kBoot, scenes::buildBoot);
    build.addToBuild(SceneNames::kMissionLoading, scenes::buildMissionLoading);
    build.addToBuild(SceneNames::kMainMenu, scenes::buildMenu);
    build.addToBuild(SceneNames::kMainMenuBrev, scenes::buildMenu);
    build.addToBuild(SceneNames::kMainMenuBlockot, scenes::buildMenu);
    build.addToBuild(SceneNames::kGameplay, scenes::buildGameplay);
}

} // namespace kex
