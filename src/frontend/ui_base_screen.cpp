#include "frontend/ui_base_screen.hpp"

#include "game/base/event_handlers.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/log.hpp"

namespace kex {

void UIBaseScreen::onEnable() {
    unsubscribe();
    m_cash = EventHandlers::OnCashUpdated.add([this](int cash) { PlayerCashUpdated(cash); });
    m_player = EventHandlers::OnPlayerChanged.add([this](const std::string& name) { PlayerInfo(name); });
    m_gameTime = EventHandlers::OnGameTimeUpdated.add([this](float seconds) { PlayerGameTime(seconds); });
    m_civilians = EventHandlers::OnKillsUpdatedCivilians.add([this](int kills) { CiviliansKills(kills); });
    m_gangsters = EventHandlers::OnKillsUpdatedGangster.add([this](int kills) { GangsterKills(kills); });
    ProfileStore& store = ProfileStore::instance();
    if (!store.hasKey(ProfileKeys::kPlayMusics)) {
        store.writeInt(ProfileKeys::kPlayMusics, 1);
    }
    if (!store.hasKey(ProfileKeys::kPlaySounds)) {
        store.writeInt(ProfileKeys::kPlaySounds, 1);
    }
}

void UIBaseScreen::onDisable() {
    unsubscribe();
}

void UIBaseScreen::onDestroy() {
    unsubscribe();
}

void UIBaseScreen::unsubscribe() {
    EventHandlers::OnCashUpdated.remove(m_cash);
    EventHandlers::OnPlayerChanged.remove(m_player);
    EventHandlers::OnGameTimeUpdated.remove(m_gameTime);
    EventHandlers::OnKillsUpdatedCivilians.remove(m_civilians);
    EventHandlers::OnKillsUpdatedGangster.remove(m_gangsters);
    m_cash = m_player = m_gameTime = m_civilians = m_gangsters = 0;
}

void UIBaseScreen::ChangeSoundSettings(bool Change) {
    engine::Log::info(std::string("Sounds: ") + (Change ? "True" : "False"));
    ProfileStore::instance().writeInt(ProfileKeys::kPlaySounds, Change ? 1 : 0);
}

void UIBaseScreen::ChangeMusicSettings(bool Change) {
    engine::Log::info(std::string("Musics: ") + (Change ? "True" : "False"));
    ProfileStore::instance().writeInt(ProfileKeys::kPlayMusics, Change ? 1 : 0);
}

} // namespace kex
