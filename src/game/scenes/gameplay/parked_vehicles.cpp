#include "game/scenes/gameplay/parked_vehicles.hpp"

#include "kits/vehicles/ai_vehicle.hpp"

#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/transform.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/vehicle_templates.hpp"

#include <vector>

namespace kex::scenes {

namespace {

constexpr float kParkedLift = 1.0f; ///< m above its spot a parked vehicle is set down from

} // namespace

ParkedSite vehicleSite(const GameplayBuild& game, int mission, std::string_view kind,
                       const engine::Vector3& at) {
    using engine::Vector3;
    if (game.city != nullptr) {
        if (const CityMarker* m = game.city->marker("MissionVehicle", mission)) {
            return {m->transform().position(), m->transform().rotation()};
        }
        const std::vector<CityArea> spots = game.city->parkingSpots(kind);
        const CityArea* best = nullptr;
        for (const CityArea& s : spots) {
            if (best == nullptr ||
                Vector3::distance(s.position, at) < Vector3::distance(best->position, at)) {
                best = &s;
            }
        }
        if (best != nullptr) {
            return {best->position, best->rotation};
        }
    }
    return {at + Vector3{10.0f, 0.0f, 0.0f}};
}

engine::GameObject& parkedVehicle(engine::GameObject& go, std::string_view kind) {
    // Set down from a little above its spot, as traffic is: the wheels find the road under them and
    // the body settles on its springs; from the road's own height it drops through.
    go.transform().setPosition(go.transform().position() + engine::Vector3{0.0f, kParkedLift, 0.0f});
    if (auto built = assembleVehicle(kind, go); !built) {
        engine::Log::error(built.error());
    }
    if (auto* vehicle = go.getComponent<kit::AIVehicle>()) {
        vehicle->status = kit::VehicleStatus::EmptyOff;
    }
    if (kind == "bike") {
        if (go.getComponent<BikeComponents>() == nullptr) {
            go.addComponent<BikeComponents>();
        }
    } else if (go.getComponent<CarComponents>() == nullptr) {
        go.addComponent<CarComponents>();
    }
    return go;
}

} // namespace kex::scenes
