#include "game/city_map.hpp"
#include "game/custom_game_manager.hpp"
#include "game/people_templates.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/prefab.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kex::scenes {

namespace {

using engine::Vector3;

/// Pedestrian areas taken around each mission's spawn point, each given one civilian and one pedestrian,
/// so people are about wherever the player starts (they then wander the whole city).
constexpr std::size_t kAreasPerSpawn = 2;

/// A fixed spread of standing places, the same every run: u and v from -1 to 1 across an area.
struct Spot {
    float u;
    float v;
};
constexpr Spot kSpots[] = {{-0.3f, 0.0f}, {0.3f, 0.0f}};

struct Pose {
    Vector3 position;
    engine::Quaternion rotation;
};

/// Where the people stand: in the city's pedestrian areas nearest the spawn points, or beside the spawn
/// points on the flat ground when there is no city.
std::vector<Pose> standingPlaces(const GameplayBuild& game) {
    std::vector<Vector3> spawns;
    for (const auto& s : game.manager->SpawnPoint) {
        if (s) {
            spawns.push_back(s->position());
        }
    }
    std::vector<CityArea> areas =
        game.city != nullptr ? game.city->pedestrianAreas() : std::vector<CityArea>{};
    std::vector<Pose> places;
    auto place = [&](const Vector3& at, const engine::Quaternion& facing) { places.push_back({at, facing}); };
    std::vector<std::string> used;
    for (const Vector3& spawn : spawns) {
        if (areas.empty()) {
            place(spawn + Vector3{4, 0, 6}, engine::Quaternion::identity());
            place(spawn + Vector3{-4, 0, 6}, engine::Quaternion::identity());
            continue;
        }
        std::sort(areas.begin(), areas.end(), [&](const CityArea& a, const CityArea& b) {
            return Vector3::distance(a.position, spawn) < Vector3::distance(b.position, spawn);
        });
        std::size_t taken = 0;
        for (const CityArea& area : areas) {
            if (taken == kAreasPerSpawn) {
                break;
            }
            if (std::find(used.begin(), used.end(), area.name) != used.end()) {
                continue;
            }
            used.push_back(area.name);
            ++taken;
            for (const Spot& s : kSpots) {
                const Vector3 local{s.u * area.size.x * 0.5f, 0.0f, s.v * area.size.z * 0.5f};
                place(area.position + area.rotation * local, area.rotation);
            }
        }
    }
    return places;
}

} // namespace

/// The city's people: civilians (tag "Human") and free-roaming pedestrians, standing in the pedestrian
/// areas about the spawn points when the scene starts.
void addPeople(GameplayBuild& game) {
    addPeopleTemplates();
    const auto civilian = engine::Resources::load<engine::Prefab>(std::string(kCivilianTemplate));
    const auto pedestrian = engine::Resources::load<engine::Prefab>(std::string(kPedestrianTemplate));
    engine::GameObject& people = engine::GameObject::create("People");
    const std::vector<Pose> spots = standingPlaces(game);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const auto& kind = i % 2 == 0 ? civilian : pedestrian;
        if (!kind) {
            continue;
        }
        if (engine::GameObject* person =
                engine::instantiate(*kind, spots[i].position, spots[i].rotation, &people.transform())) {
            person->setName(std::string(i % 2 == 0 ? kCivilianTemplate : kPedestrianTemplate) +
                            std::to_string(i / 2));
        }
    }
}

} // namespace kex::scenes
