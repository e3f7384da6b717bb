#pragma once

#include "platform/runtime.hpp"

namespace kit {

/// Moves every loaded scene's agents once per frame on game time, after the frame's scripts and step
/// sequences and before lateUpdate. A frame of zero game time (time scale 0) holds every agent.
class NavigationSystem final : public engine::RuntimeSystem {
  public:
    void beforeLateUpdate() override;
};

} // namespace kit
