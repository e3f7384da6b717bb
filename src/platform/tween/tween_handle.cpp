/*
 * Carries a handle's calls to the tween it names. Each setter looks the entry up anew by id
 * through the current runtime, so the handle keeps no pointer that could dangle, and a missing
 * runtime, system or live tween turns the call into a no-op. Settings are written straight into
 * the entry and are read at its next step.
 */
#include "platform/tween/tween_handle.hpp"

#include "platform/runtime.hpp"

#include <cmath>

namespace engine {

TweenSystem::Entry* TweenHandle::entry() const {
    Runtime* rt = Runtime::current();
    TweenSystem* s = rt != nullptr ? rt->findSystem<TweenSystem>() : nullptr;
    return s != nullptr ? s->find(m_id) : nullptr;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (TweenSystem::Entry* e = entry()) {
        e->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    // Once begin has run a new delay is ignored. NaN, infinity and negative seconds count as 0.
    if (TweenSystem::Entry* e = entry(); e != nullptr && !e->started) {
        e->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

TweenHandle& TweenHandle::setLoops(int count, LoopType type) {
    if (TweenSystem::Entry* e = entry()) {
        // Keeps loops at -1 or at least 1: -5 becomes -1, 0 becomes 1.
        e->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        e->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::setUpdate(bool unscaledTime) {
    if (TweenSystem::Entry* e = entry()) {
        e->unscaled = unscaledTime;
    }
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (TweenSystem::Entry* e = entry()) {
        e->onComplete = std::move(fn);
    }
    return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void(float)> fn) {
    if (TweenSystem::Entry* e = entry()) {
        e->onUpdate = std::move(fn);
    }
    return *this;
}

void TweenHandle::kill(bool complete) {
    Runtime* rt = Runtime::current();
    if (TweenSystem* s = rt != nullptr ? rt->findSystem<TweenSystem>() : nullptr) {
        s->kill(m_id, complete);
    }
}

bool TweenHandle::isActive() const {
    return entry() != nullptr;
}

} // namespace engine
