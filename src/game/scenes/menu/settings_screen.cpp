/*
 * Builds the hidden settings panel with its sound, music and effects controls, a Back button and a
 * row of ad buttons. Two components on the panel share the work: UISettingScreen holds the sound
 * and music buttons with their on and off sprites, and Settings holds the effects toggle. Back
 * hides the panel by itself and also informs the UI manager if there is one. The ad row appears
 * only if the canvas already carries a MenuScript.
 */
#include "frontend/ui_manager.hpp"
#include "frontend/ui_setting_screen.hpp"
#include "game/menu_script.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "game/settings.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"

namespace kex::scenes {

namespace {

/// The menu script's ad buttons: an interstitial, the banner at either edge and a rewarded video that
/// only logs its reward.
void addAdTestRow(MenuBuild& menu, engine::GameObject& settings) {
    // The script is looked up on the canvas, so it must have been added before the settings screen
    // is built.
    auto* script = menu.canvas.getComponent<MenuScript>();
    if (script == nullptr) {
        return;
    }
    MenuScript& s = *script;
    engine::GameObject& row = child(settings, "AdTests");
    // Covers -140 to -80 vertically, which fits between the effects toggle, ending at -48, and the
    // Back button, starting at -182.
    layout::place(row, {0, -110}, {640, 60});
    layout::text(row, "Label", "Ad tests", {-260, 0}, {120, 50}, 20);
    // With centres 130 apart, buttons 120 wide leave gaps of 10. The label starts at -320 and the
    // last button ends at 320, so the 640-wide row is full.
    const engine::Vector2 size{120, 50};
    layout::labelledButton(
        row, "InterstitialButton", "Ad", {-130, 0}, size, s, [&s] { s.StartInterstitial(); },
        "MenuScript.StartInterstitial");
    layout::labelledButton(
        row, "BannerTopButton", "Banner top", {0, 0}, size, s, [&s] { s.ShowBannerTop(); },
        "MenuScript.ShowBannerTop");
    layout::labelledButton(
        row, "BannerBottomButton", "Banner low", {130, 0}, size, s, [&s] { s.ShowBannerBottom(); },
        "MenuScript.ShowBannerBottom");
    layout::labelledButton(
        row, "RewardedVideoButton", "Video", {260, 0}, size, s, [&s] { s.RewardedVideo(); },
        "MenuScript.RewardedVideo");
}

} // namespace

/// The settings screen: the sound and music buttons on the prefixed switches and the sound-effects
/// toggle, hidden until the menu opens it.
void addSettingsScreen(MenuBuild& menu) {
    engine::GameObject& settings = layout::panel(menu.canvas, "SettingsScreen", {0, 0}, {680, 560},
                                                 engine::Color{0.12f, 0.14f, 0.2f, 0.97f}, false);
    layout::text(settings, "Title", "Settings", {0, 230}, {400, 60}, 40);
    auto& screen = settings.addComponent<UISettingScreen>();
    layout::text(settings, "SoundLabel", "Sound", {-120, 140}, {200, 50});
    screen.btn_SoundToggle =
        &layout::labelledButton(settings, "SoundButton", "On / Off", {120, 140}, {200, 56});
    layout::text(settings, "MusicLabel", "Music", {-120, 60}, {200, 50});
    screen.btn_MusicToggle =
        &layout::labelledButton(settings, "MusicButton", "On / Off", {120, 60}, {200, 56});
    // The component keeps both sprites so that one button image can show either state.
    screen.sprite_On = layout::solidSprite("SwitchOn", engine::Color{0.25f, 0.7f, 0.35f, 1});
    screen.sprite_Off = layout::solidSprite("SwitchOff", engine::Color{0.45f, 0.45f, 0.5f, 1});
    // The image colour tints its sprite, so the blue set by labelledButton is replaced with white
    // to let the sprites' own colours through.
    for (engine::Button* b : {screen.btn_SoundToggle.get(), screen.btn_MusicToggle.get()}) {
        b->gameObject().getComponent<engine::Image>()->setColor(engine::Color::white());
    }
    screen.btn_Back = &layout::labelledButton(settings, "BackButton", "Back", {0, -210}, {200, 56});
    // Bound apart from the manager call below, so Back closes the panel even when there is no
    // manager.
    layout::showOnClick(*screen.btn_Back, settings, false);
    if (menu.manager != nullptr) {
        UIManager& manager = *menu.manager;
        screen.btn_Back->onClick().addPersistentListener(
            manager, [&manager] { manager.backBtnClick(); }, "UIManager.backBtnClick");
        // Gives the manager the panel, which starts inactive and needs something else to show it.
        manager.SettingScreen = &settings;
    }

    auto& effects = settings.addComponent<Settings>();
    layout::text(settings, "EffectsLabel", "Effects", {-120, -20}, {200, 50});
    engine::GameObject& toggle = child(settings, "SoundToggle");
    // Continues the column of controls at 140 and 60 with the same step of 80.
    layout::place(toggle, {120, -20}, {56, 56});
    toggle.addComponent<engine::Image>();
    // The Image added above gives this toggle its visible area. No separate check graphic is set
    // here.
    effects.SoundToggle = &toggle.addComponent<engine::Toggle>();

    addAdTestRow(menu, settings);
}

} // namespace kex::scenes
