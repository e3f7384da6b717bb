#include "missions/target_locator.hpp"

#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"

namespace kex::scenes {

/// The arrow pointing at the current mission target.
void addTargetLocator(GameplayBuild&) {
    engine::GameObject& arrow = engine::GameObject::create("TargetLocator");
    arrow.addComponent<TargetLocator>().Pointer = &child(arrow, "Pointer", false).transform();
}

} // namespace kex::scenes
