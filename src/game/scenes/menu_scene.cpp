#include "game/scenes/menu_scene.hpp"

#include "game/menu_script.hpp"
#include "game/scenes/scene_builders.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/canvas.hpp"

namespace kex::scenes {

namespace {

/// The menu's pieces in the order they are built, each drawn over the ones before: the full-screen
/// panels come after the title screen's overlays so they cover them. A new screen adds its line here.
// clang-format off
constexpr MenuPiece kMenuPieces[] = {
    addMainMenuScreen,
    addStartButton,
    addMusicSwitch,
    addButtonClick,
    addCrossPromotionCard,
    addPromotionPanel,
    addLoadingBar,
    addLevelScreen,
    addModeScreen,
    addCharacterScreen,
    addPlayerCarousel,
    addPlayerStore,
    addWeaponList,
    addSettingsScreen,
    addStatisticsScreen,
    addDailySpinScreen,
    addGarageScreen,
    addGuideScreen,
    addExitScreen,
    addScreenFader,
    addMenuPopUps,
};
// clang-format on

} // namespace

void buildMenu(engine::Scene& scene) {
    addCamera();
    addPersistentObjects();
    engine::GameObject& canvas = engine::GameObject::create("MenuCanvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<MenuScript>();
    MenuBuild menu{scene, canvas};
    for (MenuPiece piece : kMenuPieces) {
        piece(menu);
    }
}

} // namespace kex::scenes
