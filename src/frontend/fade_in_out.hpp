#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

namespace kex {

/// Fades a canvas group towards a target alpha; blocks input once fully shown, lets it through once
/// fully hidden.
class FadeInOut : public engine::Behaviour {
    ENGINE_COMPONENT(FadeInOut)
  public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool isFading{false};
    float currentVelocity{0.0f};
    float timeToFade{0.1f}; ///< seconds
    float targetAlpha{0.0f};

    void fields(engine::FieldVisitor& visitor) override;
    /// Takes the canvas group on this object when none is set; starts at the target, passing input.
    void start() override;
    void update() override;
    /// Fades towards val.
    void SetAlpha(float val);

  private:
    void settle();
};

} // namespace kex
