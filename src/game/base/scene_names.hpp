#pragma once

/// Names of the scenes in the build, in build order. Scene names match without regard to case.
namespace kex::SceneNames {

inline constexpr const char* kBoot = "Boot";                     ///< index 0: loads "MainMenu"
inline constexpr const char* kMissionLoading = "MissionLoading"; ///< index 1: the next-mission target
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kMainMenuBrev = "MainMenuBrev";
inline constexpr const char* kMainMenuBlockot = "MainMenuBlockot";
inline constexpr const char* kGameplay = "Gameplay";
/// The gameplay scene as restart names it; names match without regard to case.
inline constexpr const char* kGameplayOnRestart = "gameplay";

inline constexpr int kBootIndex = 0;
inline constexpr int kNextMissionIndex = 1;

} // namespace kex::SceneNames
