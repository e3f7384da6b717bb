/*
 * Passes its own object to the WeaponCollector found from the entering collider, unless switched
 * off, as it is while the weapon is held.
 */
#include "kits/character/weapon_pickup.hpp"

#include "kits/character/weapon_collector.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"

namespace kit {

void WeaponPickup::onTriggerEnter(engine::Collider& other) {
    if (!isActiveAndEnabled()) {
        return;
    }
    if (auto* collector = other.gameObject().getComponentInParent<WeaponCollector>()) {
        collector->pickUp(gameObject());
    }
}

} // namespace kit
