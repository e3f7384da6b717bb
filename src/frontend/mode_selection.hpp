#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

namespace kex {

class LoadingBar;

/// Stores the chosen mode and opens the level screen (missions) or starts loading at once.
class ModeSelection : public engine::Behaviour {
    ENGINE_COMPONENT(ModeSelection)
  public:
    engine::Ref<LoadingBar> loadingScreen;
    engine::Ref<engine::GameObject> lvlScreen;

    /// Bound to the mode buttons with their mode number; 0 is the mission mode.
    void OnClickSelectMode(int i);
};

} // namespace kex
