#pragma once

#include "kits/character/health.hpp"

namespace kit {

/// An armed enemy character's health and death. When health reaches 0 or less it is marked dead once,
/// its death listeners run, then the scene's character events hear of it, and the body is removed
/// 5 seconds later.
class EnemyAI : public Health {
    ENGINE_COMPONENT(EnemyAI)
  public:
    /// Seconds between death and removal of the body.
    static constexpr float kBodySeconds = 5.0f;

  protected:
    void died() override;
};

} // namespace kit
