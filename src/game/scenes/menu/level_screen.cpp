/*
 * Builds the hidden mission screen and fills a UILevelSelection with nine level buttons. Each
 * button carries an ItemGameLevel with its name, index, texts and the sprites for the locked and
 * unlocked state, and is then added to the selection's list. The loading bar must be built before
 * this, because its pointer is copied here; the finished screen is left in the build for other
 * code to open.
 */
#include "frontend/loading_bar.hpp"
#include "frontend/ui_level_selection.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace kex::scenes {

namespace {

// The grid has five columns, so nine levels take two rows, the second with four.
constexpr int kLevels = 9;

} // namespace

/// The level screen: nine mission levels "m1" to "m9", so that completing level i unlocks "m" + (i + 2),
/// the details line, the lock and continue.
void addLevelScreen(MenuBuild& menu) {
    engine::GameObject& screen = layout::panel(menu.canvas, "LevelScreen", {0, 0}, {1280, 720},
                                               engine::Color{0.08f, 0.1f, 0.16f, 1}, false);
    layout::text(screen, "Title", "Choose a mission", {0, 300}, {600, 60}, 40);
    auto& levels = screen.addComponent<UILevelSelection>();
    levels.detailsTxt = &layout::text(screen, "Details", "", {0, -200}, {900, 50}, 24);
    levels.btn_Next = &layout::labelledButton(screen, "ContinueButton", "Continue", {420, -290}, {260, 64});
    levels.lock_obj =
        &layout::panel(screen, "Lock", {0, -250}, {200, 40}, engine::Color{0.6f, 0.2f, 0.2f, 1});
    layout::text(*levels.lock_obj, "Text", "Locked", {0, 0}, {200, 40}, 22);
    levels.loadingScreen = menu.loadingBar;
    // The one action attached here hides this screen; the selection gets the button itself through
    // btn_Next.
    layout::showOnClick(*levels.btn_Next, screen, false);
    engine::GameObject& grid = child(screen, "Levels");
    const auto unlocked = layout::solidSprite("LevelUnlocked", engine::Color{0.18f, 0.42f, 0.78f, 1});
    const auto locked = layout::solidSprite("LevelLocked", engine::Color{0.3f, 0.3f, 0.34f, 1});
    for (int i = 0; i < kLevels; ++i) {
        const std::string name = "m" + std::to_string(i + 1);
        // The remainder picks the column and the quotient the row: i = 6 is column 1, row 1, at
        // (-210, 20).
        const engine::Vector2 at{-420.0f + 210.0f * static_cast<float>(i % 5),
                                 170.0f - 150.0f * static_cast<float>(i / 5)};
        engine::Button& b = layout::labelledButton(grid, "Level" + std::to_string(i + 1),
                                                   "Mission " + std::to_string(i + 1), at, {180, 110});
        auto& item = b.gameObject().addComponent<ItemGameLevel>();
        // Names count from 1 and indices from 0: the first level is "m1" with index 0, and
        // completing it unlocks "m2".
        item.level.lvl_name = name;
        item.level.lvl_Index = i;
        item.level.lvl_details =
            "Mission " + std::to_string(i + 1) + ": " +
            (i == 0 ? "learn the streets" : "unlocked by finishing mission " + std::to_string(i));
        item.btn_Level = &b;
        item.img_Icon = b.gameObject().getComponent<engine::Image>();
        item.img_Icon->setColor(engine::Color::white());
        item.level.unlocked_lvl_Image = unlocked;
        item.level.locked_lvl_Image = locked;
        // Relies on the label being the button's first child. The mark is added after it and does
        // not move it.
        item.txt_LevelName = b.gameObject().child(0)->getComponent<engine::Text>();
        // Spans y from -67 to -57, just under the button's lower edge at -55.
        engine::GameObject& mark = layout::panel(b.gameObject(), "Selected", {0, -62}, {180, 10},
                                                 engine::Color{1.0f, 0.8f, 0.2f, 1});
        item.img_Selected = mark.getComponent<engine::Image>();
        levels.levels.emplace_back(&item);
    }
    menu.levelScreen = &screen;
}

} // namespace kex::scenes
