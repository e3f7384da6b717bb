/*
 * Turns the attack input into shots from the gun on the right-hand weapon. update() calls
 * fireFromCamera(), which chooses the aiming ray, and that calls fire(), which names this
 * character as the shooter and hands the shot to the gun. The gun is looked up from the weapon
 * reference on each call and not cached, so a change of weapon takes effect at the next call.
 */
#include "kits/character/shooter_manager.hpp"

#include "kits/character/gun.hpp"
#include "kits/character/projectile.hpp"
#include "kits/character/third_person_input.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/ray.hpp"
#include "platform/transform.hpp"

namespace kit {

void ShooterManager::fields(engine::FieldVisitor& visitor) {
    visitor.field("ignoreTags", ignoreTags);
    visitor.field("hitLayers", hitLayers);
}

void ShooterManager::update() {
    const auto* input = getComponent<ThirdPersonInput>();
    if (input != nullptr && input->live() && input->attack() && gun() != nullptr) {
        fireFromCamera();
    }
}

Gun* ShooterManager::gun() const {
    engine::GameObject* weapon = m_rightWeapon.get();
    return weapon == nullptr ? nullptr : weapon->getComponentInChildren<Gun>();
}

Projectile* ShooterManager::fire(const engine::Ray& aim) {
    Gun* held = gun();
    if (held == nullptr) {
        return nullptr;
    }
    // The owner is filled in afresh for each shot, so a change to ignoreTags or hitLayers counts
    // from the next one.
    ShotOwner owner;
    owner.shooter = &transform();
    owner.ignoreTags = ignoreTags;
    owner.hitLayers = hitLayers;
    return held->fire(aim, owner);
}

Projectile* ShooterManager::fireFromCamera() {
    Gun* held = gun();
    if (held == nullptr) {
        return nullptr;
    }
    if (const engine::Camera* camera = engine::Camera::main()) {
        return fire(camera->viewportPointToRay({0.5f, 0.5f, 0.0f}));
    }
    return fire(engine::Ray(held->transform().position(), transform().forward()));
}

bool ShooterManager::reload() {
    Gun* held = gun();
    return held != nullptr && held->reload();
}

} // namespace kit
