#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class Text;
}

namespace kex {

/// The gameplay HUD. Registers itself when it starts, if no live HUD is registered.
class UIGamePlayManager : public engine::Behaviour {
    ENGINE_COMPONENT(UIGamePlayManager)
  public:
    static inline engine::Ref<UIGamePlayManager> Instance;

    /// The failure detail line of the failure panel, written by the gameplay controller.
    engine::Ref<engine::Text> failDetails;

    void start() override;
};

} // namespace kex
