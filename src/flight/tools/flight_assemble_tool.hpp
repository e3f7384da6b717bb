#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity flight assemble FILE [--mass KG] [--log] [--quiet]`: loads a glTF model whose default scene has
/// one root node, makes that root an aircraft (a rigid body of --mass kg, else the mass in its extras, else
/// 1000 kg), runs the start-up and prints a table of its surfaces, pivots and drives and the whole
/// aircraft's span, wing area, mass, centre of mass and inertia. With --log it prints instead the assembly
/// log lines in order (none with --quiet), then the part lists with the settings each label changed.
/// Returns 0, or 2 after one error line on err (bad arguments, missing, unreadable or malformed file, not
/// exactly one root).
int runFlightAssembleTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
