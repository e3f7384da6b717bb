#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity flight fly FILE --window [--seconds S] [--hz H] [--throttle T] [--flaps F] [--gear G]
/// [--screenshot FILE.png]`: the fly tool's headless flight shown in a window with a chase camera,
/// the ground as a large textured plane and a small HUD, flown from the keyboard (arrows: elevator and
/// ailerons, Q/E: rudder, Page Up/Down or +/-: throttle, F/V: flaps, G: gear, B: brakes). Prints the
/// fly tool's summary at the end. Returns 0, 1 when no window opens, or 2 after one error line.
int runWindowFlight(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

/// Whether a fly tool's arguments ask for the window.
[[nodiscard]] bool wantsFlightWindow(std::span<const std::string_view> args);

} // namespace kex
