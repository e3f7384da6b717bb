/*
 * Lets a character hold one weapon at a time and keeps the held reference, the weapon's place in
 * the hierarchy and the shooter or melee hand in step. pickUp() goes through collect(), which
 * drops the old weapon before the new one is recorded, so the old one has left the hands before
 * the new one is given to them.
 */
#include "kits/character/weapon_collector.hpp"

#include "kits/character/gun.hpp"
#include "kits/character/hit_box.hpp"
#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/weapon_pickup.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

namespace kit {

void WeaponCollector::fields(engine::FieldVisitor& visitor) {
    visitor.field("dropDistance", dropDistance);
}

void WeaponCollector::pickUp(engine::GameObject& weapon) {
    // collect() makes the same test, but returning from it would not stop the steps below from
    // placing the weapon again.
    if (m_held.get() == &weapon) {
        return;
    }
    collect(weapon);
    engine::Transform& hold = holdPoint ? *holdPoint : transform();
    weapon.transform().setParent(&hold, false);
    weapon.transform().setLocalPosition({});
    weapon.transform().setLocalRotation(engine::Quaternion::identity());
    if (weapon.getComponentInChildren<Gun>() != nullptr) {
        if (auto* shooter = getComponent<ShooterManager>()) {
            shooter->setRightWeapon(&weapon);
        }
    } else if (weapon.getComponentInChildren<HitBox>() != nullptr) {
        if (auto* melee = getComponent<MeleeManager>()) {
            melee->setRightWeapon(&weapon);
        }
    }
    if (auto* pickup = weapon.getComponent<WeaponPickup>()) {
        pickup->setEnabled(false);
    }
}

// This only records the weapon; parenting, the hands and the pickup switch are left to pickUp().
void WeaponCollector::collect(engine::GameObject& weapon) {
    if (m_held.get() == &weapon) {
        return;
    }
    dropWeapon();
    m_held = &weapon;
}

void WeaponCollector::dropWeapon() {
    engine::GameObject* weapon = m_held.get();
    if (weapon == nullptr) {
        return;
    }
    m_held.reset();
    // A hand is emptied only if it holds this very weapon, so one given to it by other code stays.
    if (auto* shooter = getComponent<ShooterManager>();
        shooter != nullptr && shooter->rightWeapon() == weapon) {
        shooter->clearRightWeapon();
    }
    if (auto* melee = getComponent<MeleeManager>(); melee != nullptr && melee->rightWeapon() == weapon) {
        melee->clearRightWeapon();
    }
    // A weapon that was collected without pickUp() may not be under the character, and its parent
    // is then left alone.
    if (weapon->transform().isChildOf(transform())) {
        weapon->transform().setParent(nullptr, true);
    }
    if (dropDistance > 0.0f) {
        const engine::Vector3 ahead = transform().position() + transform().forward() * dropDistance;
        // Only x and z come from the point ahead: from the origin facing +Z, with dropDistance
        // 1.5, a weapon held at height 1.2 goes to (0, 1.2, 1.5).
        weapon->transform().setPosition({ahead.x, weapon->transform().position().y, ahead.z});
    }
    if (auto* pickup = weapon->getComponent<WeaponPickup>()) {
        pickup->setEnabled(true);
    }
}

} // namespace kit
