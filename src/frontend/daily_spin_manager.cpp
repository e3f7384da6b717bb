/*
 * Works out from the profile store and the wall clock whether the wheel may be spun. Waking loads
 * the day counter and that day's claim mark, then compares the stored reference time with now.
 * That order matters, because checkForDay relies on the isClaimed value initialize has read. Each
 * day number has its own claim key, so raising the counter leaves earlier marks in place.
 */
#include "frontend/daily_spin_manager.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/saturating_add.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"

#include <chrono>

namespace kex {

void DailySpinManager::fields(engine::FieldVisitor& visitor) {
    visitor.field("currentDay", currentDay);
    visitor.field("isClaimed", isClaimed);
    visitor.field("isSpinAvailable", isSpinAvailable);
}

void DailySpinManager::awake() {
    initialize();
    checkForDay();
}

std::string DailySpinManager::claimKey(int day) {
    return std::string(ProfileKeys::kDailyLoginDay) + std::to_string(day) +
           std::string(ProfileKeys::kClaimedSuffix);
}

void DailySpinManager::initialize() {
    ProfileStore& store = ProfileStore::instance();
    currentDay = store.readInt(ProfileKeys::kDailyLoginDay, 1);
    isClaimed = store.readInt(claimKey(currentDay)) != 0;
}

void DailySpinManager::checkForDay() {
    using namespace std::chrono;
    ProfileStore& store = ProfileStore::instance();
    currentDate = engine::WallClock::now();
    if (store.readInt(ProfileKeys::kDailyLoginStarted) == 0) {
        const std::string stamp = engine::WallClock::encode(currentDate);
        store.writeString(ProfileKeys::kDailyLoginTime, stamp);
        store.writeInt(ProfileKeys::kDailyLoginStarted, 1);
        engine::Log::info("started" + stamp);
        // The first run offers a spin straight away, without the 24-hour wait.
        isSpinAvailable = true;
        return;
    }

    // Left as it was, a lost or unreadable time would be taken as now on every check and the spin would
    // never come back; a time in the future would hold it until that date. Both restart the day now.
    const std::optional<engine::WallClock::TimePoint> stored =
        engine::WallClock::decode(store.readString(ProfileKeys::kDailyLoginTime));
    if (!stored) {
        engine::Log::warning("Daily Spin: the stored login time is missing or unreadable; it restarts now");
        store.writeString(ProfileKeys::kDailyLoginTime, engine::WallClock::encode(currentDate));
        // With oldDate equal to now the difference is zero, so the 24-hour test below returns
        // early.
        oldDate = currentDate;
    } else if (*stored > currentDate) {
        engine::Log::warning("Daily Spin: the stored login time lies in the future; it restarts now");
        store.writeString(ProfileKeys::kDailyLoginTime, engine::WallClock::encode(currentDate));
        oldDate = currentDate;
    } else {
        oldDate = *stored;
    }

    // Instants, not local wall times: a day across a daylight-saving change is still 24 hours.
    difference = currentDate - oldDate;
    engine::Log::info("xo :: Daily Spin oldDate: " + engine::WallClock::localText(oldDate));
    // Only the seconds part is logged: a difference of 3725 seconds gives 5.
    const auto secondsComponent = duration_cast<seconds>(difference).count() % 60;
    engine::Log::info("xo :: Daily Spin Difference: " + std::to_string(secondsComponent));
    // Whole hours are cut off, not rounded, so 23 hours 59 minutes counts as 23 and returns with
    // isSpinAvailable unchanged.
    if (duration_cast<hours>(difference).count() < 24) {
        return;
    }
    if (isClaimed) {
        isSpinAvailable = false;
        UpdateNextDay();
    } else {
        // The reference time stays as it is, so an unclaimed spin is offered again at later
        // checks.
        isSpinAvailable = true;
    }
}

void DailySpinManager::UpdateNextDay() {
    // The claim key is built from currentDay, so the old day must be marked before the counter
    // moves on.
    consumeTodaysBonus();
    ProfileStore& store = ProfileStore::instance();
    // The saturating add keeps the counter from overflowing at the largest int.
    currentDay = saturatingAdd(store.readInt(ProfileKeys::kDailyLoginDay, 1), 1);
    store.writeInt(ProfileKeys::kDailyLoginDay, currentDay);
    store.writeString(ProfileKeys::kDailyLoginTime, engine::WallClock::encode(engine::WallClock::now()));
}

void DailySpinManager::consumeTodaysBonus() {
    ProfileStore::instance().writeInt(claimKey(currentDay), 1);
    isClaimed = true;
    isSpinAvailable = false;
}

} // namespace kex
