#pragma once

#include "platform/fwd.hpp"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Applies a node's extras object (JSON text) to its game object: "active", "tag", "layer" and
/// "components" (each added through the component registry and set through its fields()). Problems become
/// warnings; an unknown component type is reported once per import (warnedTypes).
void applyNodeExtras(GameObject& go, std::string_view extrasJson, std::vector<std::string>& warnings,
                     std::set<std::string, std::less<>>& warnedTypes);

} // namespace engine
