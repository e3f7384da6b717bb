#pragma once

#include "platform/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace kex {

/// Names of the vehicles in content/vehicles/ ("saloon", "saloon-blue", "PoliceCarPim", "patrol-car",
/// "bike", "tank"): the file stems, and the names of their templates in Resources.
[[nodiscard]] std::vector<std::string_view> vehicleTemplateNames();
/// The model file of a vehicle name.
[[nodiscard]] std::string vehicleModelPath(std::string_view name);

/// What building a vehicle from a model reported on the way.
struct VehicleModel {
    std::vector<std::string> warnings;
};

/// Builds the vehicle of a model file onto root (its body, wheels, controller, AIVehicle, seat, door,
/// driver): the file's one root node becomes root. Build it inside a construction scope (instantiate
/// opens one) so the parts wake once all exist and find each other. Refused with one line when the file
/// cannot be read, or when its root has no AIVehicle or no car or bike controller (what was built is
/// then removed again); settings of the wrong kind are only warned about.
[[nodiscard]] engine::Result<VehicleModel> assembleVehicleFile(const std::string& path,
                                                               engine::GameObject& root);
/// Builds the named vehicle from its model file onto root (see assembleVehicleFile); an unknown name is
/// refused too.
[[nodiscard]] engine::Result<VehicleModel> assembleVehicle(std::string_view name, engine::GameObject& root);

/// The saloon and the bike built in code with the running gear their models carry: the reference the
/// model files are checked against. False for other names.
bool assembleVehicleInCode(std::string_view name, engine::GameObject& root);

/// Adds what the vehicle models name to Resources when it is missing: the driver's animator graph
/// ("VehicleDriver"), the silent engine and door clips and the tank's missile template ("TankMissile").
void addVehicleResources();
/// addVehicleResources(), and a template per vehicle name (see vehicleTemplateNames) that builds it
/// from its model; the police call's "PoliceCarPim" comes with its AI driver chasing "Player".
void addVehicleTemplates();

} // namespace kex
