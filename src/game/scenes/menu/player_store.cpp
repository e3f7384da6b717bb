/*
 * Builds the hidden player store: a full-screen panel with one card for each row of a constant
 * table. Each card's texts, buy button and toggle are gathered in an item together with the row's
 * data, and the items are handed to a Shopping component on the screen. The store is opened by a
 * button on the manager's main menu screen, so that screen has to be set beforehand.
 */
#include "frontend/shopping.hpp"
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/toggle_group.hpp"

#include <array>
#include <string>

namespace kex::scenes {

namespace {

struct PlayerData {
    const char* name;
    const char* description;
    int price;
};

// Row order fixes both the left-to-right order of the cards and the order of the items in
// Shopping.
constexpr std::array<PlayerData, 3> kPlayers{{
    {"Max", "Knows every back street", 550},
    {"Nina", "Fast on two wheels", 800},
    {"Otto", "Takes a beating", 1200},
}};

} // namespace

/// The player store: buy players with store cash, pick the one in use with the toggles.
void addPlayerStore(MenuBuild& menu) {
    engine::GameObject& screen = layout::panel(menu.canvas, "PlayerStore", {0, 0}, {1280, 720},
                                               engine::Color{0.08f, 0.1f, 0.16f, 1}, false);
    layout::text(screen, "Title", "Players", {0, 300}, {600, 60}, 40);
    auto& shop = screen.addComponent<Shopping>();
    shop.PlayerToggleGroup = &screen.addComponent<engine::ToggleGroup>();
    for (std::size_t i = 0; i < kPlayers.size(); ++i) {
        const PlayerData& d = kPlayers[i];
        // Gives -380, 0 and 380 for three rows. Cards 340 wide leave gaps of 40, and the row spans
        // -550 to 550 of a 1280-wide screen, so a fourth card would not fit without new spacing.
        const float x = -380.0f + 380.0f * static_cast<float>(i);
        engine::GameObject& card = layout::panel(screen, std::string(d.name) + "Card", {x, 20}, {340, 420},
                                                 engine::Color{0.14f, 0.18f, 0.28f, 1});
        Shopping::PlayerItem item;
        item.Name = d.name;
        item.Description = d.description;
        item.CashValue = d.price;
        // The three labels start empty. Their contents travel in the item's Name, Description and
        // CashValue instead.
        item.NameTxt = &layout::text(card, "Name", "", {0, 160}, {300, 50}, 32);
        item.DescriptionTxt = &layout::text(card, "Description", "", {0, 90}, {320, 40}, 20);
        item.CashValueTxt = &layout::text(card, "Price", "", {0, 30}, {300, 40}, 26);
        item.CashBtn = &layout::labelledButton(card, "BuyButton", "Buy", {0, -150}, {220, 60});
        engine::GameObject& toggle =
            layout::panel(card, "SelectToggle", {0, -70}, {220, 56}, engine::Color{0.25f, 0.3f, 0.4f, 1});
        // This small square becomes the toggle's graphic, the part that marks it as on, while the
        // panel around it stays visible in either state.
        engine::GameObject& check =
            layout::panel(toggle, "Check", {-80, 0}, {36, 36}, engine::Color{0.3f, 0.8f, 0.4f, 1});
        layout::text(toggle, "Text", "Use", {20, 0}, {120, 50});
        auto& t = toggle.addComponent<engine::Toggle>();
        t.setGraphic(check.getComponent<engine::Image>());
        item.Selected = &t;
        // The item is copied here, so every field has to be filled in before this call.
        shop.Players.push_back(item);
    }
    layout::showOnClick(layout::labelledButton(screen, "BackButton", "Back", {-500, 300}, {180, 56}), screen,
                        false);
    // The store remains built without a main menu screen, but then nothing here opens it.
    if (engine::GameObject* title = menu.manager != nullptr ? menu.manager->MainMenuScreen.get() : nullptr) {
        layout::showOnClick(
            layout::labelledButton(*title, "PlayersButton", "Players", {-500, -40}, {220, 64}), screen, true);
    }
}

} // namespace kex::scenes
