#pragma once

#include "platform/component.hpp"
#include "platform/gltf/mesh_data.hpp"

#include <memory>

namespace engine {

/// Holds the mesh a model file gave a node, until a renderer draws it. Nodes that share a mesh share the
/// data.
class ImportedMesh final : public Component {
    ENGINE_COMPONENT(ImportedMesh)
  public:
    std::shared_ptr<const MeshData> mesh;
};

} // namespace engine
