/*
 * Eases a canvas group's alpha towards a target over several frames. SetAlpha only stores the
 * target and raises isFading; update does the moving, and settle lowers the flag and sets raycast
 * blocking once the target is reached.
 */
#include "frontend/fade_in_out.hpp"

#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/canvas_group.hpp"

#include <cmath>

namespace kex {

void FadeInOut::fields(engine::FieldVisitor& visitor) {
    visitor.field("isFading", isFading);
    visitor.field("timeToFade", timeToFade);
    visitor.field("targetAlpha", targetAlpha);
}

void FadeInOut::start() {
    if (!canvasGroup) {
        canvasGroup = gameObject().getComponent<engine::CanvasGroup>();
    }
    if (canvasGroup) {
        canvasGroup->setAlpha(targetAlpha);
        canvasGroup->setBlocksRaycasts(false);
    }
}

void FadeInOut::SetAlpha(float val) {
    targetAlpha = val;
    isFading = true;
}

void FadeInOut::update() {
    if (!isFading || !canvasGroup) {
        return;
    }
    // Paused or nearly so, a smooth fade would never arrive: jump.
    if (engine::Time::timeScale() <= 0.1f) {
        canvasGroup->setAlpha(targetAlpha);
        settle();
        return;
    }
    // The damping speed is kept in currentVelocity between frames, so it has to stay a member.
    const float alpha = engine::Mathf::smoothDamp(canvasGroup->alpha(), targetAlpha, currentVelocity,
                                                  timeToFade, engine::Time::deltaTime());
    // Damping slows as it nears the target, so a gap under 0.01 counts as arrival: 0.995 on the
    // way to 1 becomes 1.
    if (std::abs(alpha - targetAlpha) < 0.01f) {
        canvasGroup->setAlpha(targetAlpha);
        settle();
    } else {
        canvasGroup->setAlpha(alpha);
    }
}

void FadeInOut::settle() {
    isFading = false;
    // A partial target such as 0.5 leaves blocking unchanged.
    if (targetAlpha == 1.0f) {
        canvasGroup->setBlocksRaycasts(true);
    } else if (targetAlpha == 0.0f) {
        canvasGroup->setBlocksRaycasts(false);
    }
}

} // namespace kex
