/*
 * Runs a full-screen fade as two chained coroutines. fadeIn shows the fader and raises its alpha;
 * on reaching 1 that coroutine starts the second, which raises OnFadeOutStarted, lowers alpha to 0
 * and hides the fader. The canFadeOut flag spans the second half and keeps overlapping fade-ins
 * from starting two fade-outs.
 */
#include "missions/fade_pim.hpp"

#include "platform/coroutine.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/image.hpp"

namespace kex {

void FadePim::start() {
    if (fader) {
        fader->setActive(false);
    }
}

void FadePim::fadeIn() {
    if (!fader) {
        return;
    }
    fader->setActive(true);
    engine::Log::info("entered");
    startCoroutine(fadeInSteps());
}

engine::Coroutine FadePim::fadeInSteps() {
    engine::Image* image = fader ? fader->getComponent<engine::Image>() : nullptr;
    if (image == nullptr) {
        co_return;
    }
    engine::Color color = image->color();
    color.a = 0.0f;
    while (true) {
        // The exact comparison works because moveTowards stops on its target instead of
        // overshooting; at 0.75 per second the climb takes about 1.33 seconds.
        if (color.a == 1.0f) {
            if (!canFadeOut) {
                canFadeOut = true;
                startCoroutine(fadeOutSteps());
            }
            co_return;
        }
        color.a = engine::Mathf::moveTowards(color.a, 1.0f, kFadeSpeed * engine::Time::deltaTime());
        image->setColor(color);
        co_await engine::nextFrame();
        // The fader can vanish during the wait, and the image pointer with it, so this check must
        // precede the next use.
        if (!fader) {
            co_return;
        }
    }
}

engine::Coroutine FadePim::fadeOutSteps() {
    OnFadeOutStarted.invoke();
    engine::Image* image = fader ? fader->getComponent<engine::Image>() : nullptr;
    if (image == nullptr) {
        // Left set, the flag would block the fade-out of later fade-ins.
        canFadeOut = false;
        co_return;
    }
    engine::Color color = image->color();
    color.a = 1.0f;
    while (true) {
        if (color.a == 0.0f) {
            fader->setActive(false);
            canFadeOut = false;
            co_return;
        }
        color.a = engine::Mathf::moveTowards(color.a, 0.0f, kFadeSpeed * engine::Time::deltaTime());
        image->setColor(color);
        co_await engine::nextFrame();
        if (!fader) {
            co_return;
        }
    }
}

} // namespace kex
