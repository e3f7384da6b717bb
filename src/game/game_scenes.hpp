#pragma once

#include "game/base/scene_names.hpp"

namespace engine {
class SceneManager;
}

namespace kex {

/// Fills the build list with the game's scenes (index 0 is the boot scene).
void addGameScenes(engine::SceneManager& scenes);

} // namespace kex
