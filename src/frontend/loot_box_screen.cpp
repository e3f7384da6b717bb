/*
 * Drives the loot-box panels by switching objects on and off and swapping button actions. A box
 * registers itself, which shows the open button; pressing that runs the OpenBoxButton callbacks.
 * InitWatchVideoPanel or InitNoVideoPanel then opens the screen. When a video completes,
 * VideoCompleted offers the current box's prize on the collect panel, whose button gives the gift.
 * The open, cancel and OK actions are bound once in awake, while the watch and collect actions are
 * replaced per use and dropped on closing.
 */
#include "frontend/loot_box_screen.hpp"

#include "frontend/loot_box_controller.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace kex::LootBox {

namespace {

void show(engine::GameObject* go, bool visible) {
    if (go != nullptr) {
        go->setActive(visible);
    }
}

// Switches the button's whole object, so it disappears instead of merely ignoring clicks.
void show(const engine::Ref<engine::Button>& button, bool visible) {
    if (button) {
        button->gameObject().setActive(visible);
    }
}

} // namespace

void LootBoxScreen::awake() {
    if (btn_OpenBox) {
        btn_OpenBox->onClick().addListener([this] { OnOpenBox(); });
    }
    if (btn_Cancel) {
        btn_Cancel->onClick().addListener([this] { OnCancel(); });
    }
    if (btn_OK) {
        btn_OK->onClick().addListener([this] { OnOK(); });
    }
}

void LootBoxScreen::OnOpenBox() {
    if (OpenBoxButton.empty()) {
        engine::Log::info("register open box action");
        return;
    }
    OpenBoxButton.invoke();
}

void LootBoxScreen::InitWatchVideoPanel(bool val, std::function<void()> video) {
    if (val) {
        show(pnl_WatchVideo.get(), true);
        // Without a video action, the listener from an earlier opening stays in place.
        if (btn_WatchVideo && video) {
            // One confirm action at a time: each opening replaces the last one's, so one click asks for
            // one video however often the screen was opened.
            if (m_watchVideoListener != 0) {
                btn_WatchVideo->onClick().removeListener(m_watchVideoListener);
            }
            m_watchVideoListener = btn_WatchVideo->onClick().addListener(std::move(video));
        }
    }
    // Runs whatever val is: the open button goes away and the screen opens even when no panel was
    // asked for.
    show(btn_OpenBox, false);
    SetScreens(true);
}

void LootBoxScreen::InitNoVideoPanel(bool val) {
    if (val) {
        show(btn_Cancel, false);
        show(pnl_NoVideo.get(), true);
    }
    show(btn_OpenBox, false);
    SetScreens(true);
}

// Works by position in the hierarchy, so the first child and its own first child must stay first
// if the scene is rearranged.
void LootBoxScreen::SetScreens(bool val) {
    if (gameObject().childCount() == 0) {
        return;
    }
    engine::GameObject* first = gameObject().child(0);
    first->setActive(val);
    if (first->childCount() > 0) {
        first->child(0)->setActive(val);
    }
}

void LootBoxScreen::RemoveListeners() {
    if (btn_WatchVideo) {
        btn_WatchVideo->onClick().removeAllListeners();
    }
    // The listener behind this id has just been removed; 0 keeps the next opening from trying to
    // remove it again.
    m_watchVideoListener = 0;
    if (btn_CollectReward) {
        btn_CollectReward->onClick().removeAllListeners();
    }
}

// Keeps currentLootBox, unlike OnOK, so the box the player still stands at remains known.
void LootBoxScreen::OnCancel() {
    RemoveListeners();
    show(pnl_WatchVideo.get(), false);
    show(pnl_CollectReward.get(), false);
    if (gameObject().childCount() > 0) {
        // Only the outer child is hidden; the inner one keeps its own state, and SetScreens sets
        // both on the next opening.
        gameObject().child(0)->setActive(false);
    }
}

void LootBoxScreen::OnOK() {
    RemoveListeners();
    currentLootBox = nullptr;
    show(pnl_NoVideo.get(), false);
    SetScreens(false);
}

void LootBoxScreen::InitScreen() {
    gameObject().setActive(true);
}

void LootBoxScreen::InitCollectRewardPanel(bool val, std::shared_ptr<engine::Sprite> spr,
                                           std::function<void()> reward) {
    if (!val) {
        return;
    }
    if (img_Prize) {
        img_Prize->setSprite(std::move(spr));
    }
    // With no reward given, the button keeps the action it had.
    if (btn_CollectReward && reward) {
        // One collect action at a time, however often the video reported its end.
        btn_CollectReward->onClick().removeAllListeners();
        btn_CollectReward->onClick().addListener(std::move(reward));
    }
    show(pnl_WatchVideo.get(), false);
    show(pnl_CollectReward.get(), true);
}

void LootBoxScreen::RegisterThisLootBox(LootBoxController* box) {
    show(btn_OpenBox, true);
    // A single box is remembered, so the last one registered replaces any earlier one.
    currentLootBox = box;
}

void LootBoxScreen::UnRegisterThisLootBox(LootBoxController* /*box*/) {
    show(btn_OpenBox, false);
    currentLootBox = nullptr;
}

void LootBoxScreen::VideoCompleted() {
    LootBoxController* box = currentLootBox.get();
    // The player may have walked away during the video, which leaves no box to reward.
    if (box == nullptr || box->GetBoxStatus()) {
        return;
    }
    // The gift is given on the button press, not now, so the box is held through a Ref that is
    // tested again at that moment.
    InitCollectRewardPanel(true, box->GetGiftSpr(), [ref = engine::Ref<LootBoxController>(box)] {
        if (ref) {
            ref->GiveGiftToUser();
        }
    });
}

} // namespace kex::LootBox
