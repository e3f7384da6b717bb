#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/third_person_camera.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/third_person_input.hpp"
#include "kits/character/weapon_collector.hpp"

#include "game/character_templates.hpp"
#include "game/custom_game_manager.hpp"
#include "game/player_graph.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "vehicles/drive_vehicle.hpp"

#include <string>

namespace kex::scenes {

namespace {

/// The "Main Camera" among the roots of the scene being built. A find by name would look in the other
/// loaded scenes too: loaded behind the menu, it found the menu's camera, which went with the menu.
engine::GameObject* sceneCamera(const engine::Scene& scene) {
    for (engine::GameObject* root : scene.rootObjects()) {
        if (root->name() == "Main Camera") {
            return root;
        }
    }
    return nullptr;
}

/// The scene's "Main Camera" becomes the player's camera: its child camera is the one the window draws.
engine::GameObject& addPlayerCamera(engine::GameObject& player, const engine::Scene& scene) {
    engine::GameObject* rig = sceneCamera(scene);
    if (rig == nullptr) {
        rig = &engine::GameObject::create("Main Camera");
        rig->setTag("MainCamera");
    }
    // The rig is built here rather than on wake so the camera is tagged before anything asks for it.
    engine::GameObject& pivot = child(*rig, "Pivot");
    engine::GameObject& lens = child(pivot, "Camera");
    lens.setTag(std::string(engine::Camera::kMainCameraTag));
    lens.addComponent<engine::Camera>();
    auto& camera = rig->addComponent<kit::ThirdPersonCamera>();
    camera.target.set(&player);
    lens.transform().setLocalPosition({0, 0, -camera.distance});
    // A slight look down over the shoulder, so the player stands in front of the city.
    pivot.transform().setLocalRotation(engine::Quaternion::euler(15.0f, 0.0f, 0.0f));
    return *rig;
}

} // namespace

engine::GameObject* playerCameraRig(const GameplayBuild& game) {
    engine::GameObject* player = game.manager != nullptr ? game.manager->Player.get() : nullptr;
    auto* controller = player != nullptr ? player->getComponent<kit::ThirdPersonController>() : nullptr;
    return controller != nullptr ? controller->cameraRig.get() : nullptr;
}

/// The player on foot, a "Humanoid" walked by its input through the controller, with the weapons it can
/// carry and the camera behind it.
void addPlayer(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    addCharacterTemplates();
    const auto humanoid = engine::Resources::load<engine::Prefab>(std::string(kHumanoidTemplate));
    engine::GameObject* built = humanoid ? engine::instantiate(*humanoid) : nullptr;
    if (built == nullptr) {
        engine::Log::error("Gameplay: the \"Humanoid\" template is missing; the player has no body");
        built = &engine::GameObject::create("Player");
    }
    engine::GameObject& player = *built;
    player.setName("Player");
    player.setTag("Player");
    auto& input = player.addComponent<kit::ThirdPersonInput>();
    auto& controller = player.addComponent<kit::ThirdPersonController>();
    player.addComponent<kit::ShooterManager>();
    player.addComponent<kit::MeleeManager>();
    player.addComponent<kit::WeaponCollector>();
    for (const char* weapon : {"Pistol", "SMG", "Sniper"}) {
        manager.myWeapon.emplace_back(&child(player, weapon, false));
    }
    engine::GameObject& rig = addPlayerCamera(player, game.scene);
    if (auto* animator = player.getComponent<engine::Animator>()) {
        // The on-foot graph with the climbing in and out of every vehicle kind.
        if (auto graph = playerGraph()) {
            animator->setController(graph);
        }
    }
    auto& drive = player.addComponent<DriveVehicle>();
    drive.characterComponents.myRigidbody = player.getComponent<engine::Rigidbody>();
    drive.characterComponents.myCollider = player.getComponent<engine::Collider>();
    drive.characterComponents.myThirdPerson_Controller = &input;
    drive.characterComponents.myThirdPerson_vController = &controller;
    controller.cameraRig.set(&rig);
    manager.Player = &player;
}

} // namespace kex::scenes
