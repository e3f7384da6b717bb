/*
 * Connects a screen to the profile events and to scene loads, and carries the shared menu actions.
 * Enabling stores a subscription id per event, and unsubscribe gives them back on disabling or
 * destruction. On a scene load, the screens share one static record, so the first to hear it adds
 * the elapsed time and the others reuse the figure for their log line.
 */
#include "frontend/ui_base_screen.hpp"

#include "ads/ads_manager.hpp"
#include "frontend/ui_helpers.hpp"
#include "game/base/event_handlers.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <cstdio>

namespace kex {

namespace {

/// The scene load the play time was last counted for: the runtime, its frame and its game time.
struct CountedLoad {
    // Compared by address, together with the frame, to recognise a load that was already counted.
    const engine::Runtime* runtime{nullptr};
    std::uint64_t frame{0};
    double time{0};
    // Kept so that screens hearing the same load later can log the same seconds.
    float added{0};
};

CountedLoad& countedLoad() {
    static CountedLoad load;
    return load;
}

/// Seconds the previous scene ran, counted once for the load happening this frame.
float timeForThisLoad() {
    // Without a runtime the result is 0, which the caller still counts as a valid time; a negative
    // result is reserved for a repeat.
    engine::Runtime* runtime = engine::Runtime::current();
    if (runtime == nullptr) {
        return 0.0f;
    }
    CountedLoad& last = countedLoad();
    const std::uint64_t frame = runtime->time().frameCount;
    const double now = runtime->time().time;
    // Two loads that finish in the same frame count as one.
    if (last.runtime == runtime && last.frame == frame) {
        return -1.0f; // already counted by another screen
    }
    // If the last load was at 40 and it is now 100, 60 seconds are added. With no earlier load in
    // this runtime, or a clock that has gone back, the full current time is taken.
    const double since = last.runtime == runtime && now >= last.time ? now - last.time : now;
    // Must follow the subtraction above, because last refers to the shared record and this
    // overwrites its old time.
    last = CountedLoad{runtime, frame, now, static_cast<float>(since)};
    return last.added;
}

} // namespace

void UIBaseScreen::onEnable() {
    // Enabling twice in a row would otherwise overwrite the ids and leave the earlier
    // subscriptions with no way to remove them.
    unsubscribe();
    m_cash = EventHandlers::OnCashUpdated.add([this](int cash) { PlayerCashUpdated(cash); });
    m_player = EventHandlers::OnPlayerChanged.add([this](const std::string& name) { PlayerInfo(name); });
    m_gameTime = EventHandlers::OnGameTimeUpdated.add([this](float seconds) { PlayerGameTime(seconds); });
    m_civilians = EventHandlers::OnKillsUpdatedCivilians.add([this](int kills) { CiviliansKills(kills); });
    m_gangsters = EventHandlers::OnKillsUpdatedGangster.add([this](int kills) { GangsterKills(kills); });
    if (engine::Runtime* runtime = engine::Runtime::current()) {
        m_sceneManager = &runtime->scenes();
        m_sceneLoaded = m_sceneManager->addSceneLoadedListener(
            [this](engine::Scene& scene) { OnSceneLoaded(scene.buildIndex()); });
    }
    ProfileStore& store = ProfileStore::instance();
    // Tested by key rather than by value, so a stored 0, meaning switched off, survives the next
    // enabling.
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

// Can run several times in a row, for instance on disabling and then on destruction. Zeroing the
// ids at the end keeps a later pass from using an old one again.
void UIBaseScreen::unsubscribe() {
    EventHandlers::OnCashUpdated.remove(m_cash);
    EventHandlers::OnPlayerChanged.remove(m_player);
    EventHandlers::OnGameTimeUpdated.remove(m_gameTime);
    EventHandlers::OnKillsUpdatedCivilians.remove(m_civilians);
    EventHandlers::OnKillsUpdatedGangster.remove(m_gangsters);
    // The scene manager that owns this screen's scene: it outlives the screen, and while it tears its
    // scenes down the runtime no longer hands it out.
    if (m_sceneLoaded != 0 && m_sceneManager != nullptr) {
        m_sceneManager->removeSceneLoadedListener(m_sceneLoaded);
    }
    m_sceneManager = nullptr;
    m_cash = m_player = m_gameTime = m_civilians = m_gangsters = m_sceneLoaded = 0;
}

void UIBaseScreen::WatchVideo() {
    engine::Log::info("watching video");
    // With no ads manager or no video ready, the method ends here and no cash is added.
    AdsManager* ads = AdsManager::Instance.get();
    if (ads == nullptr || !ads->HasRewardedVideo()) {
        return;
    }
    constexpr int kReward = 200;
    ads->ShowRewardedVideo(RewardType::Cash, kReward);
    // Granted at the request, before the video has played.
    ui::addStoreCashDirect(kReward);
}

void UIBaseScreen::PlayGame() {
    if (!EventHandlers::getPlayerSelected().empty()) {
        engine::Log::info("playing game");
    }
}

void UIBaseScreen::ShareGame() {
    engine::Log::info("sharing game");
}

void UIBaseScreen::AddCash(int /*valueToAdd*/) {
    engine::Log::info("adding cash");
}

void UIBaseScreen::ChangeSoundSettings(bool Change) {
    engine::Log::info(std::string("Sounds: ") + (Change ? "True" : "False"));
    ProfileStore::instance().writeInt(ProfileKeys::kPlaySounds, Change ? 1 : 0);
}

void UIBaseScreen::ChangeMusicSettings(bool Change) {
    engine::Log::info(std::string("Musics: ") + (Change ? "True" : "False"));
    ProfileStore::instance().writeInt(ProfileKeys::kPlayMusics, Change ? 1 : 0);
}

void UIBaseScreen::OnSceneLoaded(int levelNo) {
    const float added = timeForThisLoad();
    if (added >= 0.0f) {
        EventHandlers::UpdateGameTime(added);
    }
    // For a repeated load the marker -1 is replaced by the seconds the first screen recorded.
    const float shown = added >= 0.0f ? added : countedLoad().added;
    char text[32];
    // At least five characters with two decimals: 7.5 prints as "07.50" and 123.456 as "123.46".
    std::snprintf(text, sizeof text, "%05.2f", static_cast<double>(shown));
    engine::Log::info("Level: " + std::to_string(levelNo) + " GameTime: " + text);
}

} // namespace kex
