#pragma once

#include "platform/fwd.hpp"

namespace kex::scenes {

/// What a menu screen builds on: the scene and the menu's canvas.
struct MenuBuild {
    engine::Scene& scene;
    engine::GameObject& canvas;
};

/// One screen or piece of a menu scene, each in a file of its own under `menu/`.
using MenuPiece = void (*)(MenuBuild& menu);

void addStartButton(MenuBuild& menu);
void addSettingsScreen(MenuBuild& menu);
void addMusicSwitch(MenuBuild& menu);
void addButtonClick(MenuBuild& menu);

} // namespace kex::scenes
