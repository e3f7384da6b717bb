#include "kits/character/gun.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/weapon_pickup.hpp"

#include "game/character_templates.hpp"
#include "game/city_map.hpp"
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/transform.hpp"

#include <cstddef>
#include <string>

namespace kex::scenes {

namespace {

using engine::Vector3;

struct GunSettings {
    const char* name;
    float fireRate;
    int clip;
    float spread;
    float minDamage;
    float maxDamage;
    float dropOffStart;
    float dropOffEnd;
    Vector3 look; ///< m, the model's box
};

// The three guns of the player's weapon ids 0 to 2, then a blade as id 3.
constexpr GunSettings kGuns[] = {
    {"Pistol", 3.0f, 12, 1.5f, 12.0f, 34.0f, 15.0f, 40.0f, {0.06f, 0.14f, 0.22f}},
    {"SMG", 11.0f, 30, 3.0f, 8.0f, 20.0f, 10.0f, 35.0f, {0.07f, 0.16f, 0.4f}},
    {"Sniper", 0.8f, 5, 0.1f, 60.0f, 101.0f, 80.0f, 300.0f, {0.06f, 0.12f, 1.1f}},
};

void look(engine::GameObject& weapon, const Vector3& size) {
    engine::GameObject& model = child(weapon, "Model");
    model.transform().setLocalScale(size);
    model.addComponent<engine::MeshFilter>().setSharedMesh(
        engine::Resources::load<engine::Mesh>(std::string(kUnitCubeMesh)));
    model.addComponent<engine::MeshRenderer>();
}

void arm(engine::GameObject& weapon, const GunSettings& g) {
    auto& gun = weapon.getComponent<kit::Gun>() != nullptr ? *weapon.getComponent<kit::Gun>()
                                                           : weapon.addComponent<kit::Gun>();
    gun.fireRate = g.fireRate;
    gun.clipSize = g.clip;
    gun.ammoInClip = g.clip;
    gun.spareAmmo = g.clip * 6;
    gun.spreadDegrees = g.spread;
    gun.minDamage = g.minDamage;
    gun.maxDamage = g.maxDamage;
    gun.dropOffStart = g.dropOffStart;
    gun.dropOffEnd = g.dropOffEnd;
    if (weapon.transform().find("Model") == nullptr) {
        look(weapon, g.look);
    }
}

/// A gun lying on a pavement with its pickup trigger, named by its gun and the spawn point it lies beside
/// ("PickupSMG7"), so each one can be told from the others of its kind.
void layPickup(engine::GameObject& parent, const GunSettings& g, std::size_t spawn, const Vector3& at) {
    engine::GameObject& weapon = child(parent, std::string("Pickup") + g.name + std::to_string(spawn));
    weapon.transform().setPosition(at + Vector3{0, 0.4f, 0});
    auto& trigger = weapon.addComponent<engine::BoxCollider>();
    trigger.setSize({0.8f, 0.8f, 0.8f});
    trigger.setIsTrigger(true);
    weapon.addComponent<engine::Rigidbody>().setIsKinematic(true);
    weapon.addComponent<kit::WeaponPickup>();
    arm(weapon, g);
}

} // namespace

/// The player's weapons: the three guns of its weapon models, a knife beside them, its rounds' layers, and
/// guns lying beside the spawn points to be picked up.
void addWeapons(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject* player = manager.Player.get();
    addCharacterTemplates();
    for (std::size_t i = 0; i < manager.myWeapon.size() && i < std::size(kGuns); ++i) {
        if (engine::GameObject* w = manager.myWeapon[i].get()) {
            w->transform().setLocalPosition({0.3f, 1.3f, 0.4f});
            arm(*w, kGuns[i]);
        }
    }
    if (player != nullptr) {
        if (auto* shooter = player->getComponent<kit::ShooterManager>()) {
            shooter->hitLayers = CityMap::kShotLayers;
        }
        // The knife: a hit box the player's melee swings; "Ignore Ragdoll", as a civilian knows the
        // player's blows.
        engine::GameObject& knife = child(*player, "Knife", false);
        knife.setTag("Ignore Ragdoll");
        knife.transform().setLocalPosition({0.3f, 1.1f, 0.55f});
        knife.addComponent<engine::Rigidbody>().setIsKinematic(true);
        auto& blade = knife.addComponent<engine::BoxCollider>();
        blade.setSize({0.1f, 0.1f, 0.5f});
        blade.setIsTrigger(true);
        // Sheathed between swings: a civilian brushed by it is not stabbed.
        blade.setEnabled(false);
        auto& edge = knife.addComponent<kit::HitBox>();
        edge.damagePercentage = 100;
        edge.triggerOnlyWhenOpen = true;
        look(knife, {0.04f, 0.04f, 0.35f});
        manager.myWeapon.emplace_back(&knife);
    }
    engine::GameObject& pickups = engine::GameObject::create("WeaponPickups");
    std::size_t n = 0;
    for (std::size_t i = 0; i < manager.SpawnPoint.size(); ++i) {
        const auto& spawn = manager.SpawnPoint[i];
        if (!spawn) {
            continue;
        }
        // Two metres to the spawn's right, so the player sees it on the first step.
        layPickup(pickups, kGuns[n % std::size(kGuns)], i, spawn->position() + spawn->right() * 2.0f);
        ++n;
    }
}

} // namespace kex::scenes
