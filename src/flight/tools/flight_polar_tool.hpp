#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity flight polar FILE [--svg OUT.svg] [--flaps F] [--hz H]`: measures the model's steady idle
/// glides over a sweep of elevator settings (see measureGlidePolar) and prints, per setting, the airspeed,
/// sink rate and glide ratio, then the best glide and the power-off stall speed; --svg writes the polar
/// (sink rate against airspeed) as a plot. Returns 0, or 2 after one error line on err.
int runFlightPolarTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
