#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity nav SCENE|FILE [--path X,Y,Z X,Y,Z] [--sample X,Y,Z R] [--bake OUT]`: builds the navigation
/// mesh of a scene of the build (by name) or of a model file and prints its tiles, polygons, bounds and
/// build time; --path prints the corners and length of a path (or "no path"), --sample the nearest mesh
/// point within R m (or "no point within R"), --bake writes the mesh for NavMeshSettings.bakedFile.
/// Returns 0 on success, 1 when a path or point asked for is not found, 2 for bad arguments, a scene not in
/// the build, an unreadable file or a failed build.
int runNavTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
