#pragma once

#include "platform/fwd.hpp"

namespace kex {
class UIManager;
class LoadingBar;
} // namespace kex

namespace kex::scenes {

/// What a menu screen builds on: the scene, the menu's canvas and its controller (made by the first
/// piece).
struct MenuBuild {
    engine::Scene& scene;
    engine::GameObject& canvas;
    UIManager* manager{nullptr};
    LoadingBar* loadingBar{nullptr};          ///< made before the screens that open it
    engine::GameObject* levelScreen{nullptr}; ///< made before the mode screen
    engine::GameObject* modeScreen{nullptr};  ///< made before the character screen
};

/// One screen or piece of a menu scene, each in a file of its own under `menu/`.
using MenuPiece = void (*)(MenuBuild& menu);

void addMainMenuScreen(MenuBuild& menu);
void addLoadingBar(MenuBuild& menu);
void addLevelScreen(MenuBuild& menu);
void addModeScreen(MenuBuild& menu);
void addCharacterScreen(MenuBuild& menu);
void addPlayerCarousel(MenuBuild& menu);
void addPlayerStore(MenuBuild& menu);
void addWeaponList(MenuBuild& menu);
void addStartButton(MenuBuild& menu);
void addSettingsScreen(MenuBuild& menu);
void addStatisticsScreen(MenuBuild& menu);
void addExitScreen(MenuBuild& menu);
void addDailySpinScreen(MenuBuild& menu);
void addGarageScreen(MenuBuild& menu);
void addGuideScreen(MenuBuild& menu);
void addScreenFader(MenuBuild& menu);
void addMenuPopUps(MenuBuild& menu);
void addMusicSwitch(MenuBuild& menu);
void addButtonClick(MenuBuild& menu);
void addCrossPromotionCard(MenuBuild& menu);
void addPromotionPanel(MenuBuild& menu);

} // namespace kex::scenes
