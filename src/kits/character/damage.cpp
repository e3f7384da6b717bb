/*
 * Walks from the struck object up through its parents to the nearest DamageReceiver, so a limb's
 * collider can answer for the whole character.
 */
#include "kits/character/damage.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"

namespace kit {

DamageReceiver* findDamageReceiver(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const engine::GameObject& go = t->gameObject();
        // Only this object is skipped; the walk goes on to its parent.
        if (go.isDestroying()) {
            continue;
        }
        if (auto* receiver = go.getComponent<DamageReceiver>()) {
            return receiver;
        }
    }
    return nullptr;
}

} // namespace kit
