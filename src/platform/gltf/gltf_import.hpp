#pragma once

#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// What an import built.
struct GltfImport {
    /// The root nodes of the file's default scene, in order.
    std::vector<Ref<GameObject>> roots;
    /// Everything skipped or repaired (also written to the log as warnings).
    std::vector<std::string> warnings;
};

struct GltfImportOptions {
    /// New roots become its children (keeping their file pose as local pose); nullptr: scene roots.
    Transform* parent{nullptr};
    /// The file's first root node is built onto this existing object instead of a new one (its pose,
    /// mesh and extras are applied to it, its children built below it); further roots are skipped with a
    /// warning. For templates that fill a root they are given. Build it inside a ConstructionScope (as a
    /// prefab is) so its components wake once the whole tree exists. nullptr: new objects.
    GameObject* into{nullptr};
    /// Read node extras (active flag, tag, layer, components).
    bool applyExtras{true};
    /// Limits that keep a hostile file bounded in time and memory.
    std::size_t maxNodes{65536};
    /// Nesting of the node tree, and of the JSON text as a whole (the engine's JSON reader's limit).
    int maxDepth{256};
    std::size_t maxFileBytes{256u * 1024u * 1024u};
    /// The file and every buffer and image it reads, together.
    std::size_t maxTotalBytes{512u * 1024u * 1024u};
    /// What parsing and building may take on top of the bytes read: about four times those bytes plus a
    /// little, never more than this.
    std::size_t maxWorkingBytes{1024u * 1024u * 1024u};
    /// The built meshes' vertices and triangles, together (within the working bytes too).
    std::size_t maxMeshBytes{512u * 1024u * 1024u};
};

/// Builds the default scene of a glTF 2.0 file (.gltf with embedded or neighbouring buffers, or .glb) as
/// game objects in the active scene: node names, children order, poses, meshes (a MeshFilter and a
/// MeshRenderer per node with a mesh; nodes that share a mesh share it), and the node extras
///   {"active": false, "tag": "Player", "layer": 3, "components": {"Rigidbody": {"mass": 1111}, ...}}
/// applied through the component registry. glTF's right-handed frame (+Y up, +Z forward, -X right) is
/// mirrored in X into the engine's. Objects are built inside one construction scope, so awake runs once the
/// whole tree exists. Needs a live Runtime. Never throws: a file too deep, too large or too costly to build
/// (see GltfImportOptions), or an allocation that fails, is an error: it builds nothing and carries one
/// line saying why.
[[nodiscard]] Result<GltfImport> importGltfFile(const std::string& path,
                                                const GltfImportOptions& options = {});
/// The same from bytes in memory (either form, told apart by the binary header); external files are not
/// read.
[[nodiscard]] Result<GltfImport> importGltfMemory(std::span<const std::uint8_t> bytes,
                                                  const GltfImportOptions& options = {});

} // namespace engine
