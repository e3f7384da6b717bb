/*
 * Reads and changes the control scheme and the store cash directly in ProfileStore, keeping no
 * copy. Cash changes made here do not raise EventHandlers::OnCashUpdated.
 */
#include "game/base/constants.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/saturating_add.hpp"

#include <limits>

namespace kex {

std::string Constants::GetVehicleControl() {
    return ProfileStore::instance().readString(kVehicleControlKey, kDefaultVehicleControl);
}

void Constants::SetVehicleControl(std::string_view scheme) {
    ProfileStore::instance().writeString(kVehicleControlKey, scheme);
}

std::int32_t Constants::GetTotalCash() {
    return ProfileStore::instance().readInt(ProfileKeys::kTotalCash, 0);
}

// There is no floor at 0: taking 300 from 200 stores -100, so callers compare the price first.
void Constants::ConsumeTotalCash(std::int32_t x) {
    // −INT_MIN does not exist; taking it away saturates like any other too-large amount.
    const std::int32_t negated =
        x == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -x;
    ProfileStore::instance().writeInt(ProfileKeys::kTotalCash, saturatingAdd(GetTotalCash(), negated));
}

// Adds to the balance rather than replacing it: 500 stored and x = 200 gives 700.
void Constants::SetTotalCash(std::int32_t x) {
    ProfileStore::instance().writeInt(ProfileKeys::kTotalCash, saturatingAdd(GetTotalCash(), x));
}

} // namespace kex
