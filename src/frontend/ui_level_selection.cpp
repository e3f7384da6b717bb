/*
 * Runs a level picker on integers kept in the profile: a level is unlocked while the key named by
 * its lvl_name holds 1, and the choice is stored as that level's lvl_Index. At start the screen
 * walks its items, each of which draws its own icon and hands itself back through InitLevelItem if
 * it is the stored choice. A later click takes the same path, so InitLevelItem is where the
 * highlight, lock, details text and continue button are brought in step.
 */
#include "frontend/ui_level_selection.hpp"

#include "frontend/loading_bar.hpp"
#include "frontend/ui_helpers.hpp"
#include "game/game_configuration.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace kex {

namespace {

int selectedLevel() {
    return GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel);
}

void setInteractable(engine::Button* button, bool value) {
    if (button != nullptr) {
        button->setInteractable(value);
    }
}

} // namespace

void ItemGameLevel::fields(engine::FieldVisitor& visitor) {
    visitor.record("level", [this](engine::FieldVisitor& v) {
        v.field("lvl_name", level.lvl_name);
        v.field("lvl_details", level.lvl_details);
        v.field("lvl_Index", level.lvl_Index);
    });
}

void ItemGameLevel::awake() {
    if (btn_Level) {
        btn_Level->onClick().addListener([this] { OnLevel(); });
    }
}

void ItemGameLevel::InitLevel(UILevelSelection& manager) {
    myManager = &manager;
    // Level 0 gets its key before the selection and icon below read it, so a new profile has one
    // unlocked level.
    if (level.lvl_Index == 0) {
        GameConfiguration::SetIntegerGameKeyValue(level.lvl_name, 1);
    }
    // Brings the details text, lock and continue button in line with the stored choice. The
    // highlight it may set does not last, since the next statement clears it.
    if (selectedLevel() == level.lvl_Index) {
        manager.InitLevelItem(*this);
    }
    SetImageSelected(false);
    if (img_Icon) {
        const bool unlocked = GameConfiguration::GetIntegerGameKeyValue(level.lvl_name) == 1;
        img_Icon->setSprite(unlocked ? level.unlocked_lvl_Image : level.locked_lvl_Image);
    }
}

void ItemGameLevel::SetImageSelected(bool val) {
    if (img_Selected) {
        img_Selected->setEnabled(val);
    }
}

void ItemGameLevel::OnLevel() {
    engine::Log::info("level " + (txt_LevelName ? txt_LevelName->text() : std::string()));
    if (myManager) {
        myManager->InitLevelItem(*this);
    }
}

void UILevelSelection::awake() {
    if (btn_Next) {
        btn_Next->onClick().addListener([this] { OnNext(); });
    }
    // Hidden here and not in start, because InitLevelSelection may show the lock for a locked
    // stored choice.
    ui::show(lock_obj.get(), false);
}

void UILevelSelection::start() {
    InitLevelSelection();
}

void UILevelSelection::InitLevelSelection() {
    const int selected = selectedLevel();
    engine::Log::info("selected level " + std::to_string(selected));
    setInteractable(btn_Next.get(), false);
    for (const engine::Ref<ItemGameLevel>& item : levels) {
        if (item) {
            item->InitLevel(*this);
        }
    }
    // A stored selection beyond the list (the profile can hold anything) highlights nothing and
    // keeps continue disabled.
    if (ui::checkIndex("levelSlctd", selected, levels.size()) && levels[static_cast<std::size_t>(selected)]) {
        // Has to follow the loop, as each InitLevel clears its item's highlight. The stored
        // lvl_Index is used here as a position in levels, so an item with lvl_Index 2 must be the
        // third entry.
        levels[static_cast<std::size_t>(selected)]->SetImageSelected(true);
    }
}

void UILevelSelection::InitLevelItem(ItemGameLevel& lv) {
    if (GameConfiguration::GetIntegerGameKeyValue(lv.level.lvl_name) == 1) {
        for (const engine::Ref<ItemGameLevel>& item : levels) {
            if (item) {
                item->SetImageSelected(false);
            }
        }
        lv.SetImageSelected(true);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, lv.level.lvl_Index);
        engine::Log::info("levelSlctd " + std::to_string(lv.level.lvl_Index));
        ui::setText(detailsTxt.get(), lv.level.lvl_details);
        ui::show(lock_obj.get(), false);
        setInteractable(btn_Next.get(), true);
    } else {
        // The stored choice and the highlight stay on the earlier level; only the details and the
        // lock speak of lv.
        ui::show(lock_obj.get(), true);
        ui::setText(detailsTxt.get(), lv.level.lvl_details);
        setInteractable(btn_Next.get(), false);
    }
}

void UILevelSelection::OnNext() {
    if (LoadingBar* bar = loadingScreen.get()) {
        bar->gameObject().setActive(true);
        bar->ContinueBtnPressed();
    }
}

} // namespace kex
