#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity ui SCRIPT [--profile PATH]`: runs the game headless from the boot scene and follows the
/// script's commands. Exit 0 when every expectation held, 1 at the first that failed, 2 for a bad
/// script, an unknown path or bad arguments.
int runUiTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
