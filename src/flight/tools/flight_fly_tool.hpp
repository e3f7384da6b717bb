#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity flight fly FILE [--seconds S] [--hz H] [--throttle T] [--elevator E] [--ailerons A]
/// [--rudder R] [--flaps F] [--gear G] [--brakes B] [--input TIMED.csv] [--csv OUT.csv]`: flies the glTF
/// model FILE (one root node with a rigid body) headless over a flat ground at sea level for S seconds
/// (default 60) at H physics steps per second (default 50). The controls use the channels' own ranges and
/// are written into the channels as outside values: throttle 0 to 1 (up to 2 with afterburner, down to -1
/// in reverse; default 0), elevator, ailerons and rudder 0 to 1 with 0.5 neutral (an elevator above 0.5
/// pulls back), flaps 0 to 1 of their full travel (default 0), gear 1 down or 0 up (default 1), brakes 0 to 1
/// (default 0). --input gives controls that change over time (see TimedControls); its rows override the
/// constant values from their times on. Prints a summary (lift-off, or when the skids left the ground
/// for an aircraft without wheels, 15 m, climb rate at 60 s, maxima,
/// crash); --csv writes telemetry at 10 Hz: a header line, the first step, then the first step at or after
/// each tenth of a second (time, position, altitude, airspeed, climb rate, pitch, roll, heading,
/// revolutions, throttle, on-ground, crashed), numbers in their shortest exact form. Returns 0, or 2 after
/// one error line on err.
int runFlightFlyTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
