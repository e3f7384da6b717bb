#pragma once

#include "kits/character/health.hpp"

namespace kit {

/// The player character's controller: its health and death. When health reaches 0 or less the character
/// is marked dead once, "PlayerDead" is logged, the scene's character events hear of it, then the death
/// listeners.
class ThirdPersonController : public Health {
    ENGINE_COMPONENT(ThirdPersonController)

  protected:
    void died() override;
};

} // namespace kit
