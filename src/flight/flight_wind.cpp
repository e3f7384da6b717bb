/*
 * Forwards wind queries to GWindBasic if its header is found at compile time, and otherwise
 * returns a default vector.
 */
#include "flight/flight_wind.hpp"

#if __has_include("flight/g_wind_basic.hpp")
#include "flight/g_wind_basic.hpp"
#define KEX_FLIGHT_HAS_WIND 1
#else
#define KEX_FLIGHT_HAS_WIND 0
#endif

namespace kex::flight_wind {

engine::Vector3 windAt([[maybe_unused]] const engine::Vector3& position) {
#if KEX_FLIGHT_HAS_WIND
    return GWindBasic::windAt(position);
#else
    return {};
#endif
}

} // namespace kex::flight_wind
