#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity flight TOOL ...`: runs the aircraft tool named first in args (assemble, fly) with the rest;
/// `--help` (or no tool) lists them. Returns the tool's exit code, 0 for help, 2 for an unknown tool.
int runFlightTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
