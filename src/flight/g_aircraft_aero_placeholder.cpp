#include "flight/g_aircraft.hpp"

// The aerodynamics (drive step, surface step and drive reset) are not built into this version yet: the
// aircraft steps, but nothing pushes it.

namespace kex {

void GAircraft::ProcessDrives() {}

void GAircraft::ProcessLiftnDrag() {}

void GAircraft::SetDrives(float /*engine_throttle*/) {}

} // namespace kex
