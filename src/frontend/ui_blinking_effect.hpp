#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

namespace kex {

/// A pulsing highlight: each enabling pulses AlertObj to 1.2 times the scale it has then.
class UIBlinkingEffect : public engine::Behaviour {
    ENGINE_COMPONENT(UIBlinkingEffect)
  public:
    static constexpr float kGrowth = 1.2f;
    static constexpr float kPulseSeconds = 0.5f;
    static constexpr int kPulses = 50;

    engine::Ref<engine::GameObject> AlertObj;

    void onEnable() override;
};

} // namespace kex
