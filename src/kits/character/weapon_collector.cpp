#include "kits/character/weapon_collector.hpp"

#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"

#include "platform/game_object.hpp"
#include "platform/transform.hpp"

namespace kit {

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
    if (auto* shooter = getComponent<ShooterManager>();
        shooter != nullptr && shooter->rightWeapon() == weapon) {
        shooter->clearRightWeapon();
    }
    if (auto* melee = getComponent<MeleeManager>(); melee != nullptr && melee->rightWeapon() == weapon) {
        melee->clearRightWeapon();
    }
    if (weapon->transform().isChildOf(transform())) {
        weapon->transform().setParent(nullptr, true);
    }
}

} // namespace kit
