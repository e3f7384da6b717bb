#include "frontend/fade_in_out.hpp"
#include "frontend/ui_popup.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include <cstddef>
#include <string>

namespace kex::scenes {

/// The screen fader tagged "Fader" that darkens the menu behind a pop-up, and the general pop-up
/// that uses it (scaled to nothing until shown). Built after the screens so both cover them.
void addScreenFader(MenuBuild& menu) {
    engine::GameObject& fader =
        layout::panel(menu.canvas, "ScreenFader", {0, 0}, {1280, 720}, engine::Color{0, 0, 0, 0.6f});
    fader.setTag(UIPopup::kFaderTag);
    fader.addComponent<engine::CanvasGroup>().setAlpha(0.0f);
    fader.addComponent<FadeInOut>();

    engine::GameObject& pop = layout::panel(menu.canvas, "MessagePopup", {0, 0}, {560, 260},
                                            engine::Color{0.12f, 0.16f, 0.25f, 1}, false);
    pop.addComponent<engine::CanvasGroup>().setAlpha(0.0f);
    layout::text(pop, "Title", "", {0, 80}, {500, 44}, 30);
    layout::text(pop, "Description", "", {0, 15}, {520, 60}, 22);
    engine::GameObject& row = layout::panel(pop, "Buttons", {0, -75}, {520, 64}, engine::Color{0, 0, 0, 0});
    // The first button in the middle, so a one-button pop-up is centred.
    constexpr float kButtonX[] = {0.0f, 170.0f, -170.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        engine::Button& b =
            layout::labelledButton(row, "Button" + std::to_string(i + 1), "", {kButtonX[i], 0}, {160, 56});
        b.gameObject().setActive(false);
    }
    pop.transform().setLocalScale({0, 0, 0});
    pop.setActive(true);
    pop.addComponent<UIPopup>();
}

} // namespace kex::scenes
