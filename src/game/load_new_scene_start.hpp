#pragma once

#include "platform/component.hpp"

namespace kex {

/// The menu's direct gameplay button.
class LoadNewSceneStart : public engine::Behaviour {
    ENGINE_COMPONENT(LoadNewSceneStart)
  public:
    /// Starts "Gameplay" with the first mission number.
    void GamePlay();
};

} // namespace kex
