/*
 * Builds a hidden full-screen carousel for buying and choosing player looks, together with its
 * confirmation and not-enough-cash panels. A PlayerSelection component on the screen receives the
 * clicks for browsing and buying, and holds pointers to the elements built here. Opening and
 * closing are plain visibility bindings that bypass that component. The opening button goes on the
 * manager's character screen, which therefore has to exist before this builder runs.
 */
#include "frontend/player_selection.hpp"
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace kex::scenes {

/// The three-character carousel that unlocks player looks with store cash, opened from the
/// character screen.
void addPlayerCarousel(MenuBuild& menu) {
    engine::GameObject& screen = layout::panel(menu.canvas, "PlayerCarousel", {0, 0}, {1280, 720},
                                               engine::Color{0.1f, 0.08f, 0.16f, 0.95f}, false);
    layout::text(screen, "Title", "Player looks", {0, 300}, {600, 60}, 40);
    auto& carousel = screen.addComponent<PlayerSelection>();
    // One price for each look below, in the same order: Street 0, Suit 400, Racer 900. A new look
    // needs an entry in both lists and a higher loop count.
    carousel.Prices = {0, 400, 900};
    const char* looks[] = {"Street", "Suit", "Racer"};
    for (int i = 0; i < 3; ++i) {
        engine::Text& t =
            layout::text(screen, std::string("Look") + looks[i], looks[i], {0, 120}, {400, 60}, 36);
        // The looks are stacked on the same spot, so they all start hidden to keep their names
        // from overlapping.
        t.gameObject().setActive(false);
        carousel.PlayerAccessories.emplace_back(&t.gameObject());
    }
    layout::labelledButton(
        screen, "PreviousButton", "<", {-400, 120}, {100, 100}, carousel,
        [&carousel] { carousel.Previous(); }, "PlayerSelection.Previous");
    layout::labelledButton(
        screen, "NextButton", ">", {400, 120}, {100, 100}, carousel, [&carousel] { carousel.Next(); },
        "PlayerSelection.Next");
    // The address-of applies to the result of gameObject(), so the field points to the whole
    // button object and not to its Button component.
    carousel.buyBtn = &layout::labelledButton(
                           screen, "BuyButton", "Buy", {0, -100}, {260, 64}, carousel,
                           [&carousel] { carousel.Buy(); }, "PlayerSelection.Buy")
                           .gameObject();
    // Shares the Buy button's exact rectangle, so the two are alternatives and should not be
    // active together.
    carousel.selectBtn =
        &layout::labelledButton(screen, "SelectButton", "Use", {0, -100}, {260, 64}).gameObject();
    carousel.PriceImage =
        &layout::panel(screen, "PriceImage", {0, -20}, {200, 50}, engine::Color{0.8f, 0.6f, 0.1f, 1});
    // The text is a child of the price image, so hiding the image hides the price too. PriceImage
    // must be assigned before this line.
    carousel.PriceText = &layout::text(*carousel.PriceImage, "Price", "", {0, 0}, {200, 50});

    // Created after the carousel's own controls so that it is drawn over them, as is the panel
    // that follows.
    engine::GameObject& confirm = layout::panel(screen, "BuyConfirmation", {0, 0}, {560, 280},
                                                engine::Color{0.12f, 0.14f, 0.2f, 1}, false);
    layout::text(confirm, "Message", "Buy this look?", {0, 60}, {500, 60}, 30);
    layout::labelledButton(
        confirm, "YesButton", "Yes", {-120, -70}, {200, 60}, carousel, [&carousel] { carousel.BuyYes(); },
        "PlayerSelection.BuyYes");
    layout::labelledButton(
        confirm, "NoButton", "No", {120, -70}, {200, 60}, carousel, [&carousel] { carousel.BuyNo(); },
        "PlayerSelection.BuyNo");
    carousel.BuyConfirmation = &confirm;

    engine::GameObject& poor = layout::panel(screen, "InsufficientCoinsPanel", {0, 0}, {560, 280},
                                             engine::Color{0.2f, 0.1f, 0.1f, 1}, false);
    layout::text(poor, "Message", "Not enough cash for this look", {0, 60}, {520, 60}, 28);
    layout::labelledButton(
        poor, "OkButton", "OK", {0, -70}, {200, 60}, carousel, [&carousel] { carousel.DontBuyInApp(); },
        "PlayerSelection.DontBuyInApp");
    carousel.InsuffecientcoinsPanel = &poor;

    engine::Button& back = layout::labelledButton(screen, "BackButton", "Back", {-500, 300}, {180, 56});
    // Back only hides the screen. The component and its state stay in place for the next opening.
    layout::showOnClick(back, screen, false);
    // With no manager or no character screen, the carousel is still built but gets no opening
    // button here.
    if (engine::GameObject* characters =
            menu.manager != nullptr ? menu.manager->CharSelectScreen.get() : nullptr) {
        engine::Button& open =
            layout::labelledButton(*characters, "LooksButton", "Looks", {500, -300}, {200, 56});
        layout::showOnClick(open, screen, true);
    }
}

} // namespace kex::scenes
