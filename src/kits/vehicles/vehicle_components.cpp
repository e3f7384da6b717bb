/*
 * Adds the kit's component types, one by one, to the shared engine registry in a single call.
 */
#include "kits/vehicles/vehicle_components.hpp"

#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/bike_controller.hpp"
#include "kits/vehicles/car_controller.hpp"
#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/spawned_traffic.hpp"
#include "kits/vehicles/traffic_driver.hpp"
#include "kits/vehicles/traffic_network.hpp"
#include "kits/vehicles/traffic_spawner.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "platform/registry.hpp"

namespace kit {

void registerVehicleComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
    // The types are listed by hand and nothing is discovered, so a new component of this kit needs
    // its header included above and its own add line here.
    registry.add<AIVehicle>();
    registry.add<CarController>();
    registry.add<BikeController>();
    registry.add<SpawnedTraffic>();
    registry.add<TrafficNetwork>();
    registry.add<TrafficDriver>();
    registry.add<TrafficSpawner>();
    registry.add<GameControl>();
    registry.add<VehicleCamera>();
}

} // namespace kit
