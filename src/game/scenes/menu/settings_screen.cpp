#include "game/scenes/menu_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "game/settings.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/toggle.hpp"

namespace kex::scenes {

/// The sound settings screen with its switch.
void addSettingsScreen(MenuBuild& menu) {
    engine::GameObject& settings = child(menu.canvas, "SettingsScreen");
    auto& screen = settings.addComponent<Settings>();
    screen.SoundToggle = &child(settings, "SoundToggle").addComponent<engine::Toggle>();
}

} // namespace kex::scenes
