#include "ads/promotion_panel.hpp"

#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The downloaded promotion panel over the title screen: invisible and letting clicks through until the
/// chosen app's picture is in, then it fades in with the app's name, its picture and a get-it button.
void addPromotionPanel(MenuBuild& menu) {
    engine::GameObject* title = menu.manager != nullptr ? menu.manager->MainMenuScreen.get() : nullptr;
    engine::GameObject& parent = title != nullptr ? *title : menu.canvas;
    engine::GameObject& panel = layout::panel(parent, "DynamicMissionScreen", {0, 0}, {560, 380},
                                              engine::Color{0.1f, 0.13f, 0.22f, 0.98f});
    auto& group = panel.addComponent<engine::CanvasGroup>();
    group.setAlpha(0.0f);
    group.setBlocksRaycasts(false);
    auto& screen = panel.addComponent<DynamicMissionScreen>();
    screen.canvasGroup = &group;
    layout::text(panel, "Heading", "Also from us", {0, 150}, {480, 50}, 30);
    screen.txt_Name = &layout::text(panel, "Name", "", {0, 100}, {480, 40}, 24);
    engine::GameObject& picture =
        layout::panel(panel, "GamePicture", {0, -5}, {300, 160}, engine::Color::white());
    picture.addComponent<engine::Button>();
    screen.img_Game = picture.getComponent<engine::Image>();
    engine::Button& getIt = layout::labelledButton(panel, "GetItButton", "Get it", {-110, -140}, {180, 56});
    // Usable once the picture is in.
    getIt.setInteractable(false);
    screen.btn_GetIt = &getIt;
    screen.btn_Close = &layout::labelledButton(panel, "CloseButton", "Close", {110, -140}, {180, 56});
}

} // namespace kex::scenes
