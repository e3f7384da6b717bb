/*
 * Builds the hidden weapon screen: a column of weapon buttons from a constant table, the details
 * of the selected weapon, and a purchase pop-up. An ItemListController on the screen receives the
 * chosen index and the unlock request, and holds the entries, the detail texts and the pop-up. The
 * pop-up has a component of its own for its two closing buttons. A button on the manager's main
 * menu screen opens the list if that screen is already set.
 */
#include "frontend/item_list_controller.hpp"
#include "frontend/purchasing_pop_up.hpp"
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <string>

namespace kex::scenes {

namespace {

struct WeaponData {
    const char* name;
    float health;
    int attackSpeed;
    int price;
};

// A row's position is the index passed to chooseItem and used for the unlock key. Add new weapons
// at the end, since inserting one earlier would make the later indices mean other weapons.
constexpr std::array<WeaponData, 4> kWeapons{{
    {"Bat", 30, 60, 0},
    {"Knife", 25, 90, 200},
    {"Machete", 55, 50, 500},
    {"Katana", 80, 70, 1000},
}};

} // namespace

/// The weapon list: melee weapons unlocked with store cash under "unlockedWeapon" + index.
void addWeaponList(MenuBuild& menu) {
    engine::GameObject& screen = layout::panel(menu.canvas, "WeaponList", {0, 0}, {1280, 720},
                                               engine::Color{0.08f, 0.1f, 0.16f, 1}, false);
    layout::text(screen, "Title", "Weapons", {0, 300}, {600, 60}, 40);
    auto& list = screen.addComponent<Pim::ItemListController>();
    list.isWeapon = true;
    for (std::size_t i = 0; i < kWeapons.size(); ++i) {
        const WeaponData& d = kWeapons[i];
        Pim::GameMeleeWeaponType entry;
        entry.meleeWeapon_name = d.name;
        entry.meleeWeapon_health = d.health;
        entry.meleeWeapon_attackSpeed = d.attackSpeed;
        entry.meleeWeapon_price = d.price;
        // A separate copy for the listener to capture by value, converted to int for chooseItem.
        const int index = static_cast<int>(i);
        // The buttons run down the left side at 160, 70, -20 and -110, and a height of 70 leaves
        // gaps of 20.
        engine::Button& b = layout::labelledButton(
            screen, std::string(d.name) + "Button", d.name, {-400, 160.0f - 90.0f * static_cast<float>(i)},
            {240, 70}, list, [&list, index] { list.chooseItem(index); },
            "Pim.ItemListController.chooseItem(" + std::to_string(index) + ")");
        entry.objBtn = &b.gameObject();
        // Stores a copy of the entry, so its button has to be assigned before this line.
        list.meleeWeaponType.push_back(entry);
    }
    list.selectedWeaponName = &layout::text(screen, "WeaponName", "", {200, 160}, {400, 50}, 32);
    list.selectedWeaponPrice = &layout::text(screen, "WeaponPrice", "", {200, 100}, {400, 44}, 26);
    layout::labelledButton(
        screen, "UnlockButton", "Unlock", {100, -120}, {220, 60}, list, [&list] { list.unLockItem(); },
        "Pim.ItemListController.unLockItem");
    // Only the button's object is handed over, so the controller can show or hide it as a whole.
    list.start = &layout::labelledButton(screen, "StartButton", "Ready", {360, -120}, {220, 60}).gameObject();

    // Built after the list's main controls so that it covers them when shown, and inactive until
    // then.
    engine::GameObject& popGo = layout::panel(screen, "PurchasePopUp", {0, 0}, {560, 280},
                                              engine::Color{0.12f, 0.14f, 0.2f, 1}, false);
    auto& pop = popGo.addComponent<PurchasingPopUp>();
    pop.title = &layout::text(popGo, "Title", "", {0, 100}, {500, 44}, 30);
    pop.msg = &layout::text(popGo, "Message", "", {0, 30}, {520, 44}, 22);
    pop.noBtn = &layout::labelledButton(
                     popGo, "NoButton", "Close", {0, -80}, {200, 60}, pop, [&pop] { pop.NoBtnClicked(); },
                     "PurchasingPopUp.NoBtnClicked")
                     .gameObject();
    // Occupies the same rectangle as the Close button above, so just one of the two should be
    // active at once. Each calls its own method on the pop-up component.
    pop.backBtn = &layout::labelledButton(
                       popGo, "BackButton", "Back", {0, -80}, {200, 60}, pop,
                       [&pop] { pop.BackBtnClicked(); }, "PurchasingPopUp.BackBtnClicked")
                       .gameObject();
    list.purchaseConfirmation = &pop;
    layout::showOnClick(layout::labelledButton(screen, "CloseButton", "Back", {-500, 300}, {180, 56}), screen,
                        false);
    // Without a main menu screen the list is still complete, but no opening button is made.
    if (engine::GameObject* title = menu.manager != nullptr ? menu.manager->MainMenuScreen.get() : nullptr) {
        layout::showOnClick(layout::labelledButton(*title, "WeaponsButton", "Weapons", {-500, 60}, {220, 64}),
                            screen, true);
    }
}

} // namespace kex::scenes
