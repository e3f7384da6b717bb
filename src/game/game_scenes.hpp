#pragma once

namespace engine {
class SceneManager;
}

namespace kex {

/// Names of the scenes in the build, in build order. Scene names match without regard to case.
namespace SceneNames {
inline constexpr const char* kBoot = "Boot";                     ///< index 0: loads "MainMenu"
inline constexpr const char* kMissionLoading = "MissionLoading"; ///< index 1: the next-mission target
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kMainMenuBrev = "MainMenuBrev";
inline constexpr const char* kMainMenuBlockot = "MainMenuBlockot";
inline constexpr const char* kGameplay = "Gameplay";
} // namespace SceneNames

/// Fills the build list with the game's scenes (index 0 is the boot scene).
void addGameScenes(engine::SceneManager& scenes);

} // namespace kex
