/*
 * Adds the front end's component classes to the engine's shared registry, one template call per
 * class. Each class is passed as a template argument, so its declaration has to come in through
 * the includes, and a class added to the list needs both an include and an add line.
 */
#include "frontend/frontend_components.hpp"

#include "frontend/alert_box.hpp"
#include "frontend/character_game_manager.hpp"
#include "frontend/character_selection.hpp"
#include "frontend/daily_bonus_controller.hpp"
#include "frontend/daily_spin_manager.hpp"
#include "frontend/enable_disable_panel.hpp"
#include "frontend/fade_in_out.hpp"
#include "frontend/generic_pop_up.hpp"
#include "frontend/item_list_controller.hpp"
#include "frontend/loading_bar.hpp"
#include "frontend/loot_box_controller.hpp"
#include "frontend/main_menu.hpp"
#include "frontend/mode_selection.hpp"
#include "frontend/player_selection.hpp"
#include "frontend/purchasing_pop_up.hpp"
#include "frontend/repeat_background.hpp"
#include "frontend/scroll_snap_rect_scroll_snap_rect.hpp"
#include "frontend/selectio_store_manager.hpp"
#include "frontend/shopping.hpp"
#include "frontend/statististics.hpp"
#include "frontend/store_cash_label.hpp"
#include "frontend/ui_blinking_effect.hpp"
#include "frontend/ui_controller.hpp"
#include "frontend/ui_element_animation_controller.hpp"
#include "frontend/ui_level_selection.hpp"
#include "frontend/ui_manager.hpp"
#include "frontend/ui_popup.hpp"
#include "frontend/ui_setting_screen.hpp"
#include "frontend/ui_shells.hpp"
#include "frontend/vehicle_selection.hpp"
#include "platform/registry.hpp"

namespace kex {

// Runs straight through and does not check for an earlier call, so a second call would repeat the
// adds.
void registerFrontendComponents() {
    // Bound by reference so that the adds go into the shared registry itself.
    engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
    registry.add<UIManager>();
    registry.add<MainMenu>();
    registry.add<Statististics>();
    registry.add<UISettingScreen>();
    registry.add<UIController>();
    registry.add<AlertBox>();
    registry.add<DailySpinManager>();
    registry.add<DailyBonusController>();
    registry.add<FadeInOut>();
    registry.add<VehicleSelection>();
    // LootBox is a namespace inside kex, so the class has to be qualified here.
    registry.add<LootBox::LootBoxController>();
    registry.add<UIMainScreen>();
    registry.add<UIStaticsScreen>();
    registry.add<UIShopScreen>();
    registry.add<UIShopItem>();
    registry.add<UILoadingScreen>();
    registry.add<CharacterSelection>();
    registry.add<CharacterRotation>();
    registry.add<PlayerSelection>();
    registry.add<ModeSelection>();
    registry.add<UILevelSelection>();
    // No include above is named after ItemGameLevel; its declaration arrives through another
    // class's header, so removing an include that looks unrelated can break this list.
    registry.add<ItemGameLevel>();
    registry.add<LoadingBar>();
    registry.add<CharacterGameManager>();
    registry.add<Shopping>();
    registry.add<SelectioStoreManager>();
    registry.add<StoreItem>();
    registry.add<PurchasingPopUp>();
    registry.add<Pim::ItemListController>();
    registry.add<ScrollSnapRectScrollSnapRect>();
    registry.add<GenericPopUp>();
    registry.add<UIPopup>();
    registry.add<UIBlinkingEffect>();
    registry.add<EnableDisablePanel>();
    registry.add<UIElementAnimationController>();
    // The class name really starts with a small letter, and C++ tells the two spellings apart.
    registry.add<repeatBackground>();
    registry.add<StoreCashLabel>();
}

} // namespace kex
