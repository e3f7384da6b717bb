#pragma once

namespace kex {
/// Restores every process-wide value of the flight model to its start-of-game state: the aircraft
/// statics (`singleton`, `globalVolume`, the drop-point and pause flags), the named-value table and the
/// wind statics (active source, steady wind, blast). The game never calls it (these values outlive
/// scenes); tests call it so cases do not leak into each other.
void resetFlightStatics();
} // namespace kex
