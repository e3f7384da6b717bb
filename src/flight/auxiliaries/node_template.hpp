#pragma once

#include "platform/fwd.hpp"

#include <memory>

namespace engine {
struct Prefab;
}

namespace kex {

/// A template made from a node of a model or scene (usually kept inactive there): each instance is a
/// fresh copy of the node's subtree with the names, tags, layers, local poses and scales of its nodes,
/// the meshes and materials they draw, and every component the registry knows, its settings copied
/// through its settings list. Settings that name other nodes keep their paths, found again from the
/// copy (a path into the template's own subtree names the copy's part). The copies are active whatever
/// the template's own flag. While the node is gone an instance is an empty object.
[[nodiscard]] std::shared_ptr<engine::Prefab> templateFromNode(engine::GameObject& node);

/// Copies every setting of from into to, two components of the same type, through their settings lists.
void copySettings(engine::Component& from, engine::Component& to);

} // namespace kex
