#pragma once

#include "game/base/multicast.hpp"

#include <string>

namespace kex {

/// The store cash, the selected player shop item, the play time and the kill statistics, with a change
/// event for each. Screens subscribe while they are visible. Static only.
class EventHandlers {
  public:
    using PlayerTotalCash = Multicast<int>;               ///< (totalCash)
    using PlayerSelected = Multicast<const std::string&>; ///< (playerName)
    using PlayerGameTime = Multicast<float>;              ///< (seconds of play)
    using PlayerKillsCivilians = Multicast<int>;          ///< (CivKills)
    using PlayerKillsCGangster = Multicast<int>;          ///< (GangsterKills)

    EventHandlers() = delete;

    static inline PlayerTotalCash OnCashUpdated;
    static inline PlayerSelected OnPlayerChanged;
    static inline PlayerGameTime OnGameTimeUpdated;
    static inline PlayerKillsCivilians OnKillsUpdatedCivilians;
    static inline PlayerKillsCGangster OnKillsUpdatedGangster;

    /// Store cash ("TotalCash"); a profile without the key is given 600 first.
    static int getTotalCash();
    /// Adds Value (may be negative) to the store cash, never leaving it below 0; raises OnCashUpdated.
    static void updateCash(int Value);
    /// "SelectedPlayer", "" when absent.
    static std::string getPlayerSelected();
    static void updatePlayer(const std::string& playerName);
    /// Accumulated seconds of play ("GameTime"), written as 0 when absent.
    static float getGameTime();
    static void UpdateGameTime(float time);
    /// "Kills_Civilians" / "Kills_Gangster", written as 0 when absent.
    static int getCiviliansKills();
    static int getGangsterKills();
    static void UpdateCivilianKills(int kill);
    static void UpdateGangsterKills(int kill);
};

} // namespace kex
