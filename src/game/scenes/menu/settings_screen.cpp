#include "frontend/ui_manager.hpp"
#include "frontend/ui_setting_screen.hpp"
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

/// The settings screen: the sound and music buttons on the prefixed switches and the sound-effects
/// toggle, hidden until the menu opens it.
void addSettingsScreen(MenuBuild& menu) {
    engine::GameObject& settings = layout::panel(menu.canvas, "SettingsScreen", {0, 0}, {640, 460},
                                                 engine::Color{0.12f, 0.14f, 0.2f, 0.97f}, false);
    layout::text(settings, "Title", "Settings", {0, 180}, {400, 60}, 40);
    auto& screen = settings.addComponent<UISettingScreen>();
    layout::text(settings, "SoundLabel", "Sound", {-120, 80}, {200, 50});
    screen.btn_SoundToggle =
        &layout::labelledButton(settings, "SoundButton", "On / Off", {120, 80}, {200, 56});
    layout::text(settings, "MusicLabel", "Music", {-120, 0}, {200, 50});
    screen.btn_MusicToggle =
        &layout::labelledButton(settings, "MusicButton", "On / Off", {120, 0}, {200, 56});
    screen.sprite_On = layout::solidSprite("SwitchOn", engine::Color{0.25f, 0.7f, 0.35f, 1});
    screen.sprite_Off = layout::solidSprite("SwitchOff", engine::Color{0.45f, 0.45f, 0.5f, 1});
    for (engine::Button* b : {screen.btn_SoundToggle.get(), screen.btn_MusicToggle.get()}) {
        b->gameObject().getComponent<engine::Image>()->setColor(engine::Color::white());
    }
    screen.btn_Back = &layout::labelledButton(settings, "BackButton", "Back", {0, -170}, {200, 56});
    layout::showOnClick(*screen.btn_Back, settings, false);
    if (menu.manager != nullptr) {
        UIManager& manager = *menu.manager;
        screen.btn_Back->onClick().addPersistentListener(
            manager, [&manager] { manager.backBtnClick(); }, "UIManager.backBtnClick");
        manager.SettingScreen = &settings;
    }

    auto& effects = settings.addComponent<Settings>();
    layout::text(settings, "EffectsLabel", "Effects", {-120, -80}, {200, 50});
    engine::GameObject& toggle = child(settings, "SoundToggle");
    layout::place(toggle, {120, -80}, {56, 56});
    toggle.addComponent<engine::Image>();
    effects.SoundToggle = &toggle.addComponent<engine::Toggle>();
}

} // namespace kex::scenes
