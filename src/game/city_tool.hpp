#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity city [FILE] [--list KIND] [--at X,Z]`: a level designer's check of a city model (default: the
/// committed city). Prints its size, node, mesh, collider and marker counts, the load time and every
/// problem found; --list prints the markers of a kind with positions, --at what a ray down meets there.
/// Returns 0 when no problem is found, 1 with problems, 2 for bad arguments or an unreadable file.
int runCityTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
