#include "ads/promotion_panel.hpp"
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace kex::scenes {

namespace {

/// The publisher's other game the card promotes, on the store's app page.
constexpr const char* kPromotedGameLink = "https://store.kexcity.example/apps/details?id=com.kexcity.skyline";

} // namespace

/// The cross-promotion card in the title screen's top bar: its picture and its download button open the
/// promoted game's store page, its close button removes it for this visit.
void addCrossPromotionCard(MenuBuild& menu) {
    engine::GameObject* title = menu.manager != nullptr ? menu.manager->MainMenuScreen.get() : nullptr;
    engine::GameObject& parent = title != nullptr ? *title : menu.canvas;
    engine::GameObject& card =
        layout::panel(parent, "CustomAd", {-70, 315}, {520, 70}, engine::Color{0.12f, 0.16f, 0.26f, 1});
    auto& ad = card.addComponent<CustomAd>();
    engine::Button& picture = layout::labelledButton(card, "GameImage", "", {-200, 0}, {100, 56});
    ad.gameImage = &picture;
    layout::text(card, "Title", "Skyline Rush: fly the towers", {-10, 0}, {260, 50}, 18);
    ad.downloadButton = &layout::labelledButton(card, "DownloadButton", "Get", {165, 0}, {90, 50});
    ad.closeButton = &layout::labelledButton(card, "CloseButton", "x", {237, 0}, {36, 36});
    ad.SetCustomAd(kPromotedGameLink,
                   layout::solidSprite("SkylineRush", engine::Color{0.85f, 0.55f, 0.2f, 1}));
    picture.gameObject().getComponent<engine::Image>()->setColor(engine::Color::white());
}

} // namespace kex::scenes
