#include "kits/minimap/minimap_marker.hpp"

#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/parked_vehicles.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/destroyables.hpp"
#include "missions/test_destroy.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/transform.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kex::scenes {

namespace {

using engine::GameObject;
using engine::Vector3;

/// The mission whose bases these are, and how many it has.
constexpr int kBaseMission = 8;
constexpr int kBaseCount = 3;
/// A base: a bunker standing on its place (in the city, the roof its marker marks), metres.
constexpr Vector3 kBaseSize{10.0f, 4.0f, 6.0f};
/// How far apart the bases stand without the city, and how far from the mission's start the first is.
constexpr float kLineSpacing = 40.0f;
constexpr float kLineStart = 60.0f;
/// The rubble a ruin bursts into: a grid of blocks over the base's footprint, each the size of the box
/// collider the burst gives it.
constexpr int kRubbleSide = 3;
constexpr float kRubbleBlock = 1.0f;
constexpr float kFloorHeight = 0.4f;

/// A box to look at, standing on the object's origin or centred on it.
void look(GameObject& go, const Vector3& size, bool standing = true) {
    GameObject& shape = GameObject::create("Look");
    shape.transform().setParent(&go.transform(), false);
    shape.transform().setLocalPosition({0.0f, standing ? size.y * 0.5f : 0.0f, 0.0f});
    shape.transform().setLocalScale(size);
    shape.addComponent<engine::MeshFilter>().setSharedMesh(
        engine::Resources::load<engine::Mesh>("HumanoidBone"));
    shape.addComponent<engine::MeshRenderer>();
}

/// Where the bases stand: the city's markers of the mission, else a line north of its start.
std::vector<Vector3> basePlaces(const GameplayBuild& game, const GameObject& start) {
    std::vector<Vector3> out;
    if (game.city != nullptr) {
        for (const CityMarker* m : game.city->markers("EnemyBase", kBaseMission)) {
            out.push_back(m->transform().position());
        }
    }
    const Vector3 from = start.transform().position();
    for (int n = static_cast<int>(out.size()); n < kBaseCount; ++n) {
        out.push_back(from + Vector3{0.0f, 0.0f, kLineStart + kLineSpacing * static_cast<float>(n)});
    }
    out.resize(kBaseCount);
    return out;
}

/// The ruin of a base: hidden until the base falls, then its rubble bursts apart.
GameObject& ruin(int n, const Vector3& at, const std::shared_ptr<engine::Prefab>& smoke) {
    GameObject& go = GameObject::create("EnemyBaseRuin" + std::to_string(n));
    go.transform().setPosition(at);
    go.setActive(false);
    // What stays of the base once its rubble has flown and gone.
    GameObject& floor = child(go, "Floor");
    look(floor, {kBaseSize.x, kFloorHeight, kBaseSize.z});
    auto& debris = go.addComponent<Destroyables>();
    debris.ExplosionEffect = smoke;
    const float stepX = kBaseSize.x / static_cast<float>(kRubbleSide);
    const float stepZ = kBaseSize.z / static_cast<float>(kRubbleSide);
    for (int i = 0; i < kRubbleSide; ++i) {
        for (int k = 0; k < kRubbleSide; ++k) {
            GameObject& part = child(go, "Rubble" + std::to_string(i * kRubbleSide + k));
            part.transform().setLocalPosition({stepX * (static_cast<float>(i) - 1.0f),
                                               kFloorHeight + kRubbleBlock * 0.5f,
                                               stepZ * (static_cast<float>(k) - 1.0f)});
            look(part, {kRubbleBlock, kRubbleBlock, kRubbleBlock}, false);
            debris.BodyParts.emplace_back(&part);
        }
    }
    return go;
}

} // namespace

/// Mission 8: three enemy bases shot down in turn, and the car that takes the player out to them. The first
/// shows with the mission's start, each fallen base shows the next, and the last one completes the mission.
void addEnemyBases(GameplayBuild& game) {
    const auto& starts = game.manager->MissionStartObject;
    GameObject* start = starts.size() > static_cast<std::size_t>(kBaseMission)
                            ? starts[static_cast<std::size_t>(kBaseMission)].get()
                            : nullptr;
    if (start == nullptr) {
        return;
    }
    const std::vector<Vector3> places = basePlaces(game, *start);
    const auto crumble = engine::AudioClip::create("BaseCrumble", 2.0f);
    const auto smoke =
        std::make_shared<engine::Prefab>(engine::Prefab{"ExplosionSmoke", [](GameObject& puff) {
                                                            look(puff, {0.8f, 0.8f, 0.8f});
                                                        }});
    // Built last to first, so each base knows the next.
    GameObject* next = nullptr;
    for (int n = kBaseCount - 1; n >= 0; --n) {
        const Vector3& at = places[static_cast<std::size_t>(n)];
        GameObject& base = GameObject::create("EnemyBase" + std::to_string(n));
        if (n == 0) {
            base.transform().setParent(&start->transform(), false);
        }
        base.transform().setPosition(at);
        base.setActive(n == 0);
        base.setTag("EnemyBase");
        auto& body = base.addComponent<engine::BoxCollider>();
        body.setSize(kBaseSize);
        body.setCenter({0.0f, kBaseSize.y * 0.5f, 0.0f});
        base.addComponent<engine::AudioSource>();
        look(base, kBaseSize);
        base.addComponent<kit::MinimapMarker>();
        auto& target = base.addComponent<TestDestroy>();
        target.deathSoundClips.push_back(crumble);
        target.setScene(&ruin(n, at, smoke), next, n == kBaseCount - 1);
        next = &base;
    }
    // The bases stand far from where the mission starts: a car waits there for the drive out.
    const ParkedSite site = vehicleSite(game, kBaseMission, "car", start->transform().position());
    GameObject& car = GameObject::create("RaidCar");
    car.transform().setPosition(site.position);
    car.transform().setRotation(site.rotation);
    parkedVehicle(car, "saloon");
}

} // namespace kex::scenes
