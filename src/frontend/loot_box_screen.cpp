#include "frontend/loot_box_screen.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/ui/button.hpp"

namespace kex::LootBox {

namespace {

void show(engine::GameObject* go, bool visible) {
    if (go != nullptr) {
        go->setActive(visible);
    }
}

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
        if (btn_WatchVideo && video) {
            // One confirm action at a time: each opening replaces the last one's, so one click asks for
            // one video however often the screen was opened.
            if (m_watchVideoListener != 0) {
                btn_WatchVideo->onClick().removeListener(m_watchVideoListener);
            }
            m_watchVideoListener = btn_WatchVideo->onClick().addListener(std::move(video));
        }
    }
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

} // namespace kex::LootBox
