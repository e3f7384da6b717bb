#pragma once

#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace kex {

/// Names of the vehicles that can be built in code ("saloon").
[[nodiscard]] std::vector<std::string_view> vehicleTemplateNames();
/// Builds the named vehicle on root (body, wheels, controller, AIVehicle); false for an unknown name.
bool assembleVehicle(std::string_view name, engine::GameObject& root);

} // namespace kex
