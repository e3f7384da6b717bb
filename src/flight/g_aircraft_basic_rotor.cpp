#include "flight/g_aircraft.hpp"

namespace kex {

// The tuned helicopter model of rotor_basic drives belongs here. Until it is written such a drive keeps
// its speed and output and applies no force; the drive step still advances its shaft and publishes it.
void GAircraft::ProcessDriveRotorBasic(LabeledSurfaceDriveDesc& /*drive*/, float /*f*/, float /*c*/) {}

} // namespace kex
