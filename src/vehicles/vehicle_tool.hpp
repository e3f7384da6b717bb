#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity vehicle drive NAME [--seconds S] [--throttle T] [--steer S] [--brake-from KMH] [--csv OUT.csv]`:
/// drives a vehicle template headless on a flat road and prints its 0–100 km/h time, top speed, braking
/// distance from --brake-from (default 100), turning circle at full lock at 20 km/h and whether it
/// rolled; --csv writes the drive (time, position, speed, gear, revolutions, steer, lean) at 10 Hz.
/// Returns 0, or 2 with one line for bad arguments or names.
int runVehicleTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
