#pragma once

namespace engine {
class Scene;
}

namespace kex {
/// Connects the character kit to the gameplay controller on a scene being built: the player's death fails
/// the mission, an enemy's death counts the mission down and drops cash, action zones show the action
/// button.
void installCharacterHooks(engine::Scene& scene);
} // namespace kex
