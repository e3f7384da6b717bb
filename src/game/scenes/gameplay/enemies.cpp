#include "ai/spawner.hpp"
#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/custom_game_manager.hpp"
#include "game/people_templates.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/prefab.hpp"
#include "platform/transform.hpp"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace kex::scenes {

namespace {

using engine::Vector3;

/// The mission whose five gangsters stand in the enemy base's yard until it is accepted.
constexpr int kGangsterMission = 7;
constexpr int kGangsters = 5;
/// The spawner keeps this many gangsters about the gang yard, one more at most every TimeSpawn seconds.
constexpr int kSpawnerQuota = 3;

/// Mission 7's gangsters: under its start object, so they appear (and start looking for the player) when
/// the mission is accepted. Every other one carries a pistol.
void addGangsters(GameplayBuild& game) {
    const auto& starts = game.manager->MissionStartObject;
    engine::GameObject* start =
        starts.size() > static_cast<std::size_t>(kGangsterMission) ? starts[kGangsterMission].get() : nullptr;
    const auto gangster = engine::Resources::load<engine::Prefab>(std::string(kGangsterTemplate));
    if (start == nullptr || !gangster) {
        return;
    }
    std::vector<engine::Transform*> marks;
    if (game.city != nullptr) {
        for (CityMarker* m : game.city->markers("EnemySpawn", kGangsterMission)) {
            marks.push_back(&m->transform());
        }
    }
    for (int i = 0; i < kGangsters; ++i) {
        Vector3 at;
        engine::Quaternion facing = engine::Quaternion::identity();
        if (static_cast<std::size_t>(i) < marks.size()) {
            at = marks[static_cast<std::size_t>(i)]->position();
            facing = marks[static_cast<std::size_t>(i)]->rotation();
        } else {
            // Without the city's marks, a ring round the mission's start.
            const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kGangsters;
            at = start->transform().position() + Vector3{8.0f * std::cos(a), 0.0f, 8.0f * std::sin(a)};
        }
        engine::GameObject* g = engine::instantiate(*gangster, at, facing, &start->transform());
        if (g == nullptr) {
            continue;
        }
        g->setName("Gangster" + std::to_string(i));
        if (i % 2 == 0) {
            armWithPistol(*g);
        }
    }
}

/// The gang yard's spawner, where the city marks one.
void addEnemySpawner(GameplayBuild& game) {
    const CityMarker* mark = game.city != nullptr ? game.city->marker("EnemySpawner") : nullptr;
    if (mark == nullptr) {
        return;
    }
    engine::GameObject& go = engine::GameObject::create("EnemySpawner");
    go.transform().setPosition(mark->transform().position());
    auto& spawner = go.addComponent<Spawner>();
    spawner.ObjectSpawn = engine::Resources::load<engine::Prefab>(std::string(kDroppedGangsterTemplate));
    spawner.ObjectCount = kSpawnerQuota;
    spawner.Radiun = std::max(1, static_cast<int>(std::lround(mark->size.x * 0.5f)));
}

} // namespace

/// The armed gang: mission 7's five gangsters and the spawner that keeps the gang yard manned.
void addEnemies(GameplayBuild& game) {
    addPeopleTemplates();
    addGangsters(game);
    addEnemySpawner(game);
}

} // namespace kex::scenes
