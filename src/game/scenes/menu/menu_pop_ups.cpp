/*
 * Builds three yes/no pop-ups on the menu canvas and stores each one in its UI manager field. They
 * share one helper, which creates the panel hidden and binds both buttons to manager methods, so
 * they differ only in name, question and the calls they make. Without a manager no pop-up is
 * built.
 */
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"

#include <functional>
#include <string>

namespace kex::scenes {

namespace {

/// A hidden pop-up with a question and yes and no buttons bound to the controller.
engine::GameObject& popUp(MenuBuild& menu, const std::string& name, const std::string& question,
                          std::function<void()> yes, const std::string& yesCall, std::function<void()> no,
                          const std::string& noCall) {
    engine::GameObject& pop =
        layout::panel(menu.canvas, name, {0, 0}, {600, 300}, engine::Color{0.1f, 0.16f, 0.22f, 0.97f}, false);
    layout::text(pop, "Message", question, {0, 70}, {540, 60}, 30);
    // The 200-wide buttons at -120 and 120 span -220 to -20 and 20 to 220, leaving a gap of 40
    // between them.
    layout::labelledButton(pop, "YesButton", "Yes", {-120, -70}, {200, 60}, *menu.manager, std::move(yes),
                           yesCall);
    layout::labelledButton(pop, "NoButton", "No", {120, -70}, {200, 60}, *menu.manager, std::move(no),
                           noCall);
    return pop;
}

} // namespace

/// The rate-us, more-games and privacy-policy pop-ups.
void addMenuPopUps(MenuBuild& menu) {
    // This check has to come first, because popUp dereferences menu.manager for its listener
    // target.
    if (menu.manager == nullptr) {
        return;
    }
    UIManager& m = *menu.manager;
    // Since m is itself a reference, capturing it by reference binds the manager and not a local,
    // so the listeners outlive this function but not the manager.
    m.rateUsPopUp = &popUp(
        menu, "RateUsPopUp", "Enjoying the city? Rate us!", [&m] { m.rateBtnClick(); },
        "UIManager.rateBtnClick", [&m] { m.rateNoBtnClick(); }, "UIManager.rateNoBtnClick");
    m.moreGamePopUp = &popUp(
        menu, "MoreGamesPopUp", "See more of our games?", [&m] { m.MoreGamesYesBtnClick(); },
        "UIManager.MoreGamesYesBtnClick", [&m] { m.MoreGamesNoBtnClick(); }, "UIManager.MoreGamesNoBtnClick");
    m.privacyPolicyPopUp = &popUp(
        menu, "PrivacyPolicyPopUp", "Open the privacy policy?", [&m] { m.PrivacyPolicyYesBtnClick(); },
        "UIManager.PrivacyPolicyYesBtnClick", [&m] { m.PrivacyPolicyNoBtnClick(); },
        "UIManager.PrivacyPolicyNoBtnClick");
}

} // namespace kex::scenes
