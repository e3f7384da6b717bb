#include "frontend/ui_blinking_effect.hpp"

#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/tween/tween.hpp"

namespace kex {

// Grows from the scale it has now, so enabling it again mid-pulse starts from the grown scale.
void UIBlinkingEffect::onEnable() {
    if (!AlertObj) {
        return;
    }
    engine::Transform& t = AlertObj->transform();
    engine::Tween::scale(t, t.localScale() * kGrowth, kPulseSeconds)
        .setEase(engine::Ease::InElastic)
        .setLoops(kPulses);
}

} // namespace kex
