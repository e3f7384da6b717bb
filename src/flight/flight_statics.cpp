/*
 * Resets process-wide flight state, writing aircraft and pivot statics directly and leaving wind
 * and dropped forces to their owners. The aircraft values repeat the initialisers in
 * g_aircraft.cpp.
 */
#include "flight/flight_statics.hpp"

#include "flight/engine_access.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_wind_basic.hpp"

namespace kex {

void resetFlightStatics() {
    GAircraft::singleton.reset();
    GAircraft::globalVolume = 1.0f;
    GAircraft::GAircraftDropPointVelocity = false;
    GAircraft::isSimulationPaused = false;
    GAircraft::isPhysicsPaused = false;
    GPivot::anyPivots.reset();
    GWindBasic::resetStatics();
    engine_access::resetDroppedForces();
}

} // namespace kex
