#pragma once

#include "frontend/ui_base_screen.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <string>

namespace kex {

/// The statistics panel: player name, store cash, kills and play time.
class Statististics : public UIBaseScreen {
    ENGINE_COMPONENT(Statististics)
  public:
    engine::Ref<engine::Text> SelectedPlayerNameTxt;
    engine::Ref<engine::Text> PlayerCashTxt;
    engine::Ref<engine::Text> TotalKills_CiviliansTxt;
    engine::Ref<engine::Text> TotalKills_GangstersTxt;
    engine::Ref<engine::Text> GameplayTimerTxt;
    bool isStatMenu{false};
    bool isReady{true};
    std::string TextInfo;

    void fields(engine::FieldVisitor& visitor) override;
    /// UpdateAllData one second later.
    void start() override;

    /// Raises the five profile events with the current values; cancels its own pending calls.
    void UpdateAllData();

    void PlayerCashUpdated(int PlayerCash) override;
    void PlayerInfo(const std::string& PlayerName) override;
    void PlayerGameTime(float GameTime) override;
    void CiviliansKills(int CivilianKills) override;
    void GangsterKills(int GangsterKills) override;

    void SwitchToggleStats() { isStatMenu = !isStatMenu; }
    void SwitchToggle() { isReady = !isReady; }

    /// "{0:D2}h {1:D2}m {2:D2}s" of a play time: the hour is the hour of the day, whole days dropped.
    [[nodiscard]] static std::string formatPlayTime(float seconds);
};

} // namespace kex
