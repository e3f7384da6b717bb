#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity flight assemble FILE [--mass KG] [--quiet]`: loads a glTF model whose default scene has one
/// root node, makes that root an aircraft (a rigid body of --mass kg, else the mass in its extras, else
/// 1000 kg, and a GAircraft logging its assembly unless --quiet), runs the start-up and prints the log lines
/// in order, then the part lists with the settings each label changed. Returns 0, or 2 after one error
/// line on err (bad arguments, missing, unreadable or malformed file, not exactly one root).
int runFlightAssembleTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
