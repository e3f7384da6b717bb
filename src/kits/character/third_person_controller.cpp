#include "kits/character/third_person_controller.hpp"

#include "kits/character/character_events.hpp"

#include "platform/log.hpp"

namespace kit {

void ThirdPersonController::died() {
    engine::Log::info("PlayerDead");
    if (CharacterEvents* events = CharacterEventHub::of(*this)) {
        events->playerDied(*this);
    }
    tellDeathListeners();
}

} // namespace kit
