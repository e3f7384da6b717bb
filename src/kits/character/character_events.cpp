/*
 * Goes from a component to its scene's hub and returns the hub's events, still owned there, or
 * nullptr if any link is missing.
 */
#include "kits/character/character_events.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace kit {

CharacterEvents* CharacterEventHub::of(const engine::Component& component) {
    engine::Scene* scene = component.gameObject().scene();
    if (scene == nullptr) {
        return nullptr;
    }
    CharacterEventHub* hub = scene->findExtension<CharacterEventHub>();
    return hub != nullptr ? hub->events() : nullptr;
}

} // namespace kit
