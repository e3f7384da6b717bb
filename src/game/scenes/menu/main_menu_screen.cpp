/*
 * Creates the UIManager on the canvas and the title screen, the one screen here that starts
 * visible. The manager and its MainMenuScreen are what the other menu builders look up to attach
 * their own buttons, so this has to run before them. Most buttons call the manager directly, while
 * the slideshow component gets its texts, picture and last two buttons as pointers.
 */
#include "frontend/main_menu.hpp"
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The menu's controller on the canvas and the title screen with its buttons and cash label.
void addMainMenuScreen(MenuBuild& menu) {
    UIManager& manager = menu.canvas.addComponent<UIManager>();
    menu.manager = &manager;
    engine::GameObject& screen = layout::panel(menu.canvas, "MainMenuScreen", {0, 0}, {1280, 720},
                                               engine::Color{0.08f, 0.1f, 0.16f, 1});
    manager.MainMenuScreen = &screen;

    auto& slideshow = screen.addComponent<MainMenu>();
    engine::GameObject& picture =
        layout::panel(screen, "TitlePicture", {0, 120}, {1280, 300}, engine::Color{0.16f, 0.22f, 0.34f, 1});
    // The picture reaches from y = -30 to 270 across the full width, over the same area as the top
    // of the Play button. It must not catch clicks meant for buttons.
    picture.getComponent<engine::Image>()->setRaycastTarget(false);
    slideshow.MainScreen = picture.getComponent<engine::Image>();
    layout::text(screen, "Title", "KEX CITY", {0, 150}, {800, 100}, 72);
    slideshow.SelectedPlayerNameTxt = &layout::text(screen, "PlayerName", "", {-460, 320}, {300, 40}, 22);
    slideshow.PlayerCashTxt = &layout::text(screen, "PlayerCash", "", {460, 280}, {300, 40}, 22);
    layout::text(screen, "GameCashLabel", "Cash", {380, 320}, {120, 40}, 22);
    // This text belongs to the manager; the PlayerCash text above belongs to the slideshow
    // component.
    manager.totalCash = &layout::text(screen, "TotalCash", "0", {500, 320}, {200, 40}, 26);

    const engine::Vector2 size{300, 64};
    layout::labelledButton(
        screen, "PlayButton", "Play", {0, -40}, {360, 80}, manager, [&manager] { manager.SelectButton(); },
        "UIManager.SelectButton");
    layout::labelledButton(
        screen, "SettingsButton", "Settings", {-330, -140}, size, manager,
        [&manager] { manager.openMenu("Setting"); }, "UIManager.openMenu(Setting)");
    // The amount is plain label text, and the call passes none, so a changed reward needs a
    // changed label.
    layout::labelledButton(
        screen, "WatchVideoButton", "Watch video +250", {0, -140}, size, manager,
        [&manager] { manager.WatchVideoToContinue(); }, "UIManager.WatchVideoToContinue");
    layout::labelledButton(
        screen, "RateButton", "Rate us", {330, -140}, size, manager, [&manager] { manager.rateUsClicked(); },
        "UIManager.rateUsClicked");
    layout::labelledButton(
        screen, "MoreGamesButton", "More games", {-330, -230}, size, manager,
        [&manager] { manager.MoreGamesClicked(); }, "UIManager.MoreGamesClicked");
    layout::labelledButton(
        screen, "PrivacyButton", "Privacy policy", {0, -230}, size, manager,
        [&manager] { manager.PrivacyClicked(); }, "UIManager.PrivacyClicked");
    // Exit uses the back action, which leads to the confirmation instead of leaving at once.
    layout::labelledButton(
        screen, "ExitButton", "Exit", {330, -230}, size, manager, [&manager] { manager.backBtnClick(); },
        "UIManager.backBtnClick");
    // No listeners are attached to these two here. They start the bottom row, where Garage at x =
    // 20 and the guide at 260 are added later.
    slideshow.WatchVideoBtn =
        &layout::labelledButton(screen, "StoreVideoButton", "Video +200", {-500, -320}, {220, 50});
    slideshow.SocializeBtn = &layout::labelledButton(screen, "ShareButton", "Share", {-260, -320}, {220, 50});
}

} // namespace kex::scenes
