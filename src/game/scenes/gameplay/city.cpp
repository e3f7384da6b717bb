/*
 * Decides where each mission's objects stand. addCity has to run first: it either stores the
 * loaded city in game.city or logs the error and creates a ground plane. missionPlace then tests
 * that pointer to choose between the city's markers and a computed line. Check found before using
 * a place, because a mission that lacks a needed marker returns early with positions left at their
 * defaults.
 */
#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/scenes/gameplay/city_places.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/transform.hpp"

#include <string>

namespace kex::scenes {

namespace {

/// Where the missions stood before the city existed, and stand again without it: 40 m apart along X.
MissionPlace linePlace(int mission, int checkpoints) {
    // Mission 3 with two checkpoints gets x = 120: spawn at z = 0, root, start and end at z = 30,
    // checkpoints at z = 60 and 90.
    const float x = 40.0f * static_cast<float>(mission);
    MissionPlace place;
    place.root = {x, 0.0f, 30.0f};
    place.spawn = {x, 0.0f, 0.0f};
    place.start = place.root;
    place.end = place.root;
    for (int c = 0; c < checkpoints; ++c) {
        place.checkpoints.push_back({x, 0.0f, 60.0f + 30.0f * static_cast<float>(c)});
    }
    return place;
}

/// The marker named kind + mission, or nullptr with one scene error naming it.
CityMarker* required(const CityMap& city, const char* kind, int mission) {
    CityMarker* m = city.marker(kind, mission);
    if (m == nullptr) {
        engine::Log::error("Gameplay: the city has no marker \"" + std::string(kind) +
                           std::to_string(mission) + "\"; mission " + std::to_string(mission) +
                           " is skipped");
    }
    return m;
}

} // namespace

/// The city the missions happen in, or a flat ground plane when its file cannot be read.
void addCity(GameplayBuild& game) {
    const std::string path = CityMap::scenePath();
    CityMap::LoadResult loaded = CityMap::load(path);
    if (loaded.ok()) {
        game.city = loaded.city;
        return;
    }
    engine::Log::error("Gameplay: " + loaded.error + "; the missions stand on a flat ground plane instead");
    engine::GameObject& ground = engine::GameObject::create("Ground");
    ground.setLayer(CityMap::kGroundLayer);
    ground.addComponent<engine::PlaneCollider>();
}

MissionPlace missionPlace(const GameplayBuild& game, int mission, bool withVehicle, int checkpoints) {
    if (game.city == nullptr) {
        return linePlace(mission, checkpoints);
    }
    const CityMap& city = *game.city;
    MissionPlace place;
    CityMarker* root = required(city, "MissionRoot", mission);
    // Each lookup runs only if the one before it succeeded, so a mission with several markers
    // missing logs one error, not three.
    CityMarker* spawn = root != nullptr ? required(city, "SpawnPoint", mission) : nullptr;
    CityMarker* vehicle =
        spawn != nullptr && withVehicle ? required(city, "MissionVehicle", mission) : nullptr;
    if (root == nullptr || spawn == nullptr || (withVehicle && vehicle == nullptr)) {
        place.found = false;
        return place;
    }
    place.root = root->transform().position();
    place.spawn = spawn->transform().position();
    // These two markers are optional and are looked up without an error. Without them start and
    // end both fall back on the root, so they can be the same point.
    const CityMarker* start = city.marker("MissionStart", mission);
    const CityMarker* end = city.marker("MissionEnd", mission);
    place.start = start != nullptr ? start->transform().position() : place.root;
    place.end = end != nullptr ? end->transform().position() : place.root;
    if (vehicle != nullptr) {
        place.vehicle = vehicle->transform().position();
        place.vehicleRotation = vehicle->transform().rotation();
    }
    // With a city the count only switches this lookup on. The list then holds the Checkpoint
    // markers the city returns, in the city's order, and an empty list skips the mission.
    if (checkpoints > 0) {
        for (const CityMarker* c : city.markers("Checkpoint", mission)) {
            place.checkpoints.push_back(c->transform().position());
        }
        if (place.checkpoints.empty()) {
            engine::Log::error("Gameplay: the city has no marker \"Checkpoint" + std::to_string(mission) +
                               "_0\"; mission " + std::to_string(mission) + " is skipped");
            place.found = false;
        }
    }
    return place;
}

} // namespace kex::scenes
