#pragma once

namespace engine {
class Scene;
}

namespace kex::scenes {

/// The first scene: the persistent objects and the loading screen that opens the main menu.
void buildBoot(engine::Scene& scene);

/// The loading screen between the menu and the gameplay scene.
void buildMissionLoading(engine::Scene& scene);

/// The three menu scenes, which share one layout for now.
void buildMenu(engine::Scene& scene);

/// The city with the player, the missions and the HUD.
void buildGameplay(engine::Scene& scene);

} // namespace kex::scenes
