/*
 * Carries out an enemy's death: listeners first, then the scene's events, while the body still
 * stands for both.
 */
#include "kits/character/enemy_ai.hpp"

#include "kits/character/character_events.hpp"

#include "platform/game_object.hpp"

namespace kit {

void EnemyAI::died() {
    tellDeathListeners();
    if (CharacterEvents* events = CharacterEventHub::of(*this)) {
        events->enemyDied(*this);
    }
    Object::destroy(gameObject(), kBodySeconds);
}

} // namespace kit
