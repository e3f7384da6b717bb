/*
 * Keeps the player's cash, selection, play time and kill counts in ProfileStore and announces
 * changes. Each update writes first, then raises its event with the value read back, so a
 * subscriber that queries the store sees the same state. If a write fails, the event carries the
 * value still held.
 */
#include "game/base/event_handlers.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/saturating_add.hpp"

namespace kex {

namespace {

using ProfileKeys::kGameTime;
using ProfileKeys::kKillsCivilians;
using ProfileKeys::kKillsGangster;
using ProfileKeys::kSelectedPlayer;
using ProfileKeys::kTotalCash;

/// Reads an int counter, writing 0 first when the profile does not hold it yet.
int counter(std::string_view key) {
    ProfileStore& store = ProfileStore::instance();
    if (store.hasKey(key)) {
        return store.readInt(key);
    }
    store.writeInt(key, 0);
    return 0;
}

} // namespace

int EventHandlers::getTotalCash() {
    ProfileStore& store = ProfileStore::instance();
    // Tests for the key, not for 0, so a player who has spent everything is not given the 600
    // again.
    if (!store.hasKey(kTotalCash)) {
        store.writeInt(kTotalCash, 600);
    }
    return store.readInt(kTotalCash);
}

void EventHandlers::updateCash(int Value) {
    ProfileStore& store = ProfileStore::instance();
    // Going through getTotalCash counts the starting sum: on a new profile, adding 50 stores 650.
    store.writeInt(kTotalCash, saturatingAdd(getTotalCash(), Value));
    // The floor is applied before the event: 100 less 150 is stored as -50, then as 0, and
    // subscribers receive 0.
    if (store.readInt(kTotalCash) < 0) {
        store.writeInt(kTotalCash, 0);
    }
    OnCashUpdated.invoke(getTotalCash());
}

std::string EventHandlers::getPlayerSelected() {
    return ProfileStore::instance().readString(kSelectedPlayer);
}

void EventHandlers::updatePlayer(const std::string& playerName) {
    ProfileStore::instance().writeString(kSelectedPlayer, playerName);
    OnPlayerChanged.invoke(getPlayerSelected());
}

float EventHandlers::getGameTime() {
    ProfileStore& store = ProfileStore::instance();
    if (store.hasKey(kGameTime)) {
        return store.readFloat(kGameTime);
    }
    store.writeFloat(kGameTime, 0.0f);
    return 0.0f;
}

// time is an increment, not a new total: 10 stored and 2.5 passed gives 12.5.
void EventHandlers::UpdateGameTime(float time) {
    ProfileStore::instance().writeFloat(kGameTime, getGameTime() + time);
    OnGameTimeUpdated.invoke(getGameTime());
}

int EventHandlers::getCiviliansKills() {
    return counter(kKillsCivilians);
}

int EventHandlers::getGangsterKills() {
    return counter(kKillsGangster);
}

void EventHandlers::UpdateCivilianKills(int kill) {
    ProfileStore::instance().writeInt(kKillsCivilians, saturatingAdd(getCiviliansKills(), kill));
    OnKillsUpdatedCivilians.invoke(getCiviliansKills());
}

void EventHandlers::UpdateGangsterKills(int kill) {
    ProfileStore::instance().writeInt(kKillsGangster, saturatingAdd(getGangsterKills(), kill));
    OnKillsUpdatedGangster.invoke(getGangsterKills());
}

} // namespace kex
