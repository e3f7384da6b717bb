#pragma once

namespace kit {
/// Registers the vehicle and traffic components by name for scenes, templates and model extras.
void registerVehicleComponents();
} // namespace kit
