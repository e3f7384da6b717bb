#include "missions/hazards.hpp"

#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/instantiate_test.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "vehicles/vehicle_templates.hpp"

#include <string_view>
#include <vector>

namespace kex::scenes {

namespace {

/// Without the city: how far below the ground plane the fall trigger lies, and its extent.
constexpr float kFallDepth = 30.0f;
constexpr float kFallExtent = 4000.0f;
/// Without the city: the land the "water" zone covers around the line of missions.
constexpr float kLandExtent = 1000.0f;

/// The object of that name in the subtree, depth first; the scene is not searchable while it is built.
engine::GameObject* named(engine::Transform& root, std::string_view name) {
    if (root.gameObject().name() == name) {
        return &root.gameObject();
    }
    for (engine::Transform* c : root.children()) {
        if (engine::GameObject* found = named(*c, name)) {
            return found;
        }
    }
    return nullptr;
}

engine::BoxCollider& boxTrigger(engine::GameObject& go, const engine::Vector3& size) {
    auto& box = go.addComponent<engine::BoxCollider>();
    box.setIsTrigger(true);
    box.setSize(size);
    return box;
}

/// Candidate police spawn points: the city's, else a ring 40 to 120 m round mission 1's root.
std::vector<engine::Ref<engine::Transform>> policeSpawns(const GameplayBuild& game) {
    std::vector<engine::Ref<engine::Transform>> out;
    if (game.city != nullptr) {
        for (CityMarker* m : game.city->markers("PoliceSpawn")) {
            out.emplace_back(&m->transform());
        }
        return out;
    }
    engine::GameObject& spawns = engine::GameObject::create("PoliceSpawns");
    const auto& roots = game.manager->MissionObjects;
    const engine::Vector3 centre =
        roots.size() > 1 && roots[1] ? roots[1]->transform().position() : engine::Vector3{};
    const float distances[] = {40.0f, 60.0f, 80.0f, 120.0f};
    for (std::size_t i = 0; i < std::size(distances); ++i) {
        engine::GameObject& p = child(spawns, "PoliceSpawn_" + std::to_string(i));
        p.transform().setPosition(centre + engine::Vector3{-distances[i], 0.0f, 0.0f});
        out.emplace_back(&p.transform());
    }
    return out;
}

} // namespace

/// The fall trigger, the water zone, the police call with its HUD button, and the car it brings.
void addHazards(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject* zone = nullptr;
    if (game.city != nullptr) {
        zone = named(game.city->transform(), "FallZone");
    }
    if (zone == nullptr) {
        zone = &engine::GameObject::create("FallZone");
        zone->transform().setPosition({0.0f, -kFallDepth, 0.0f});
        boxTrigger(*zone, {kFallExtent, 2.0f, kFallExtent});
    }
    zone->addComponent<FallGameOver>();

    if (game.city == nullptr) {
        // The land: leaving it upwards of the fall trigger is the sea.
        engine::GameObject& land = engine::GameObject::create("Land");
        land.setTag("water");
        boxTrigger(land, {kLandExtent, 2.0f * kFallDepth, kLandExtent});
    }

    // The police call's "PoliceCarPim" is one of the vehicle templates.
    addVehicleTemplates();
    engine::GameObject* player = manager.Player.get();
    if (player == nullptr) {
        return;
    }
    player->addComponent<waterDamage>();
    auto& call = player->addComponent<InstantiateTest>();
    engine::Button* police = game.canvas != nullptr ? &button(*game.canvas, "PoliceButton") : nullptr;
    if (police != nullptr) {
        // On the left, under the mission panels.
        hud::caption(*police, hud::kTopLeft, {16.0f, -152.0f}, {140.0f, 56.0f}, "Police", hud::kAlertColour);
    }
    call.setScene(police, policeSpawns(game));
}

} // namespace kex::scenes
