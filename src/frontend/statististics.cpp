/*
 * Turns profile change events into label texts. The base screen subscribes while enabled and calls
 * the overrides here, which format one value apiece. Nothing is read from the profile for display
 * directly: one second after start, UpdateAllData raises the events so that the labels get their
 * first values.
 */
#include "frontend/statististics.hpp"

#include "frontend/ui_helpers.hpp"
#include "game/base/event_handlers.hpp"
#include "platform/registry.hpp"
#include "platform/ui/text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kex {

void Statististics::fields(engine::FieldVisitor& visitor) {
    visitor.field("isStatMenu", isStatMenu);
    visitor.field("isReady", isReady);
    visitor.field("TextInfo", TextInfo);
}

void Statististics::start() {
    invoke([this] { UpdateAllData(); }, 1.0f, "UpdateAllData");
}

void Statististics::UpdateAllData() {
    // The numeric calls pass a change of zero and the last one passes the current player back, so
    // the listeners are told the values without altering them.
    EventHandlers::UpdateCivilianKills(0);
    EventHandlers::updateCash(0);
    EventHandlers::UpdateGameTime(0.0f);
    EventHandlers::UpdateGangsterKills(0);
    EventHandlers::updatePlayer(EventHandlers::getPlayerSelected());
    cancelInvoke();
}

void Statististics::PlayerCashUpdated(int PlayerCash) {
    ui::setText(PlayerCashTxt.get(), "$ " + std::to_string(PlayerCash));
}

void Statististics::PlayerInfo(const std::string& PlayerName) {
    ui::setText(SelectedPlayerNameTxt.get(), PlayerName);
}

void Statististics::PlayerGameTime(float GameTime) {
    ui::setText(GameplayTimerTxt.get(), formatPlayTime(GameTime));
}

void Statististics::CiviliansKills(int CivilianKills) {
    ui::setText(TotalKills_CiviliansTxt.get(), std::to_string(CivilianKills));
}

void Statististics::GangsterKills(int GangsterKills) {
    ui::setText(TotalKills_GangstersTxt.get(), std::to_string(GangsterKills));
}

std::string Statististics::formatPlayTime(float seconds) {
    // Whole seconds of a duration; a negative or non-finite time shows as zero.
    const double s =
        std::isfinite(seconds) && seconds > 0.0f ? std::floor(static_cast<double>(seconds)) : 0.0;
    // Capped before the cast, since converting a double beyond the 64-bit range is undefined;
    // 9.0e15 is still a whole number a double holds exactly.
    const auto total = static_cast<std::int64_t>(std::fmin(s, 9.0e15));
    // For 93784 seconds, 26 hours wrap to 2, 1563 minutes leave 3 and the rest is 4, giving "02h
    // 03m 04s".
    const auto hours = static_cast<int>((total / 3600) % 24);
    const auto minutes = static_cast<int>((total / 60) % 60);
    const auto secs = static_cast<int>(total % 60);
    char text[32];
    std::snprintf(text, sizeof text, "%02dh %02dm %02ds", hours, minutes, secs);
    return text;
}

} // namespace kex
