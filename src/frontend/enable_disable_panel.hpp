#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"

namespace kex {

/// A notice panel: its image fades to a trace at start, and each showing hides itself again soon.
class EnableDisablePanel : public engine::Behaviour {
    ENGINE_COMPONENT(EnableDisablePanel)
  public:
    static constexpr float kFadedAlpha = 0.1f;
    static constexpr float kSeconds = 1.5f; ///< of the fade, and before hiding

    void start() override;
    void onEnable() override;
    void Hide();
};

} // namespace kex
