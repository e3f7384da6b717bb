/*
 * Resets the shared mission number before loading gameplay, so a number left by an earlier game
 * does not carry over.
 */
#include "game/load_new_scene_start.hpp"

#include "game/base/scene_names.hpp"
#include "game/custom_game_manager.hpp"
#include "platform/scene.hpp"

namespace kex {

void LoadNewSceneStart::GamePlay() {
    CustomGameManager::currentMissionNumber = 0;
    engine::SceneManager::LoadScene(SceneNames::kGameplay);
}

} // namespace kex
