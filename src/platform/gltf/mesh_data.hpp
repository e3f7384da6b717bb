#pragma once

#include "platform/math.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// One triangle list of an imported mesh, already in the engine's frame (left-handed, X right) with
/// clockwise-from-the-front winding restored by the import.
struct MeshPrimitiveData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;       ///< empty when the file has none
    std::vector<std::uint32_t> indices; ///< three per triangle
};

/// A mesh as a model file describes it, kept for drawing.
struct MeshData {
    std::string name;
    std::vector<MeshPrimitiveData> primitives;
};

} // namespace engine
