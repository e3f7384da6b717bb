/*
 * Turns calls such as "scale this to that" into entries for the runtime's TweenSystem. Each helper
 * builds two closures: one reads the starting value when the tween begins, the other writes the
 * value for a given progress. Both reach start(), which wraps them with the target and duration
 * and hands the entry over. Killing and querying go to the same system by target.
 */
#include "platform/tween/tween.hpp"

#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"

#include <cmath>
#include <memory>

namespace engine {

TweenHandle Tween::start(Object& target, float seconds, std::function<void()> begin,
                         std::function<void(float)> apply) {
    Runtime* rt = Runtime::current();
    // Without a live runtime nothing is queued: the caller gets an empty handle and neither
    // closure will run.
    if (rt == nullptr) {
        return {};
    }
    auto e = std::make_unique<TweenSystem::Entry>();
    e->target = Ref<Object>(&target);
    // NaN, infinite, zero and negative times all become 0, so the entry never holds a duration
    // that is unusable in a division other than 0 itself.
    e->duration = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    e->begin = std::move(begin);
    e->apply = std::move(apply);
    return TweenHandle(rt->system<TweenSystem>().add(std::move(e)));
}

namespace {
/// Start and end of a tweened value, filled in when the tween starts.
template <class T> struct Span {
    T from{};
    T to{};
};
} // namespace

TweenHandle Tween::scale(Transform& target, const Vector3& to, float seconds) {
    // The span is shared because each std::function owns its own copy of the captures; through the
    // pointer, the value stored by the first closure is seen by the second.
    auto span = std::make_shared<Span<Vector3>>();
    span->to = to;
    Transform* t = &target; // used only while the tween is alive, which needs the target alive
    return start(
        target, seconds, [t, span] { span->from = t->localScale(); },
        [t, span](float k) { t->setLocalScale(Vector3::lerpUnclamped(span->from, span->to, k)); });
}

TweenHandle Tween::moveLocal(Transform& target, const Vector3& to, float seconds) {
    auto span = std::make_shared<Span<Vector3>>();
    span->to = to;
    Transform* t = &target;
    return start(
        target, seconds, [t, span] { span->from = t->localPosition(); },
        [t, span](float k) { t->setLocalPosition(Vector3::lerpUnclamped(span->from, span->to, k)); });
}

namespace {
// Shared by the three single-axis moves, with axis 0, 1 or 2 for x, y or z; startFn is the
// function that queues the tween.
TweenHandle moveAxis(Transform& target, int axis, float to, float seconds,
                     TweenHandle (*startFn)(Object&, float, std::function<void()>,
                                            std::function<void(float)>)) {
    auto span = std::make_shared<Span<float>>();
    span->to = to;
    Transform* t = &target;
    return startFn(
        target, seconds, [t, span, axis] { span->from = t->localPosition()[axis]; },
        [t, span, axis](float k) {
            // Reads the position afresh on each step and replaces one component, so the other two
            // axes can be moved by other tweens or code at the same time.
            Vector3 p = t->localPosition();
            p[axis] = Mathf::lerpUnclamped(span->from, span->to, k);
            t->setLocalPosition(p);
        });
}
} // namespace

TweenHandle Tween::moveLocalX(Transform& target, float to, float seconds) {
    return moveAxis(target, 0, to, seconds, &Tween::start);
}

TweenHandle Tween::moveLocalY(Transform& target, float to, float seconds) {
    return moveAxis(target, 1, to, seconds, &Tween::start);
}

TweenHandle Tween::moveLocalZ(Transform& target, float to, float seconds) {
    return moveAxis(target, 2, to, seconds, &Tween::start);
}

// Both ends are world positions, converted through the parent on each step, so the path stays
// fixed in the world even if the parent moves meanwhile.
TweenHandle Tween::move(Transform& target, const Vector3& to, float seconds) {
    auto span = std::make_shared<Span<Vector3>>();
    span->to = to;
    Transform* t = &target;
    return start(
        target, seconds, [t, span] { span->from = t->position(); },
        [t, span](float k) { t->setPosition(Vector3::lerpUnclamped(span->from, span->to, k)); });
}

TweenHandle Tween::alpha(CanvasGroup& target, float to, float seconds) {
    auto span = std::make_shared<Span<float>>();
    span->to = to;
    CanvasGroup* g = &target;
    return start(
        target, seconds, [g, span] { span->from = g->alpha(); },
        [g, span](float k) { g->setAlpha(Mathf::lerpUnclamped(span->from, span->to, k)); });
}

TweenHandle Tween::alpha(Graphic& target, float to, float seconds) {
    auto span = std::make_shared<Span<float>>();
    span->to = to;
    Graphic* g = &target;
    // A colour's alpha is clamped after the interpolation, so overshoot flattens at 0 or 1: fading
    // from 0 to 1 at k = 1.1 sets 1.
    return start(
        target, seconds, [g, span] { span->from = g->color().a; },
        [g, span](float k) { g->setAlpha(Mathf::clamp01(Mathf::lerpUnclamped(span->from, span->to, k))); });
}

TweenHandle Tween::anchoredPosition(RectTransform& target, const Vector2& to, float seconds) {
    auto span = std::make_shared<Span<Vector2>>();
    span->to = to;
    RectTransform* r = &target;
    // Written out as from + (to - from) * k, which is unclamped like the other helpers.
    return start(
        target, seconds, [r, span] { span->from = r->anchoredPosition(); },
        [r, span](float k) { r->setAnchoredPosition(span->from + (span->to - span->from) * k); });
}

TweenHandle Tween::value(Object& owner, float from, float to, float seconds,
                         std::function<void(float)> onValue) {
    // The start value is given by the caller, so there is nothing to read at the beginning and the
    // first closure is null. An empty onValue still yields a running tween that has no effect.
    return start(owner, seconds, nullptr, [from, to, fn = std::move(onValue)](float k) {
        if (fn) {
            fn(Mathf::lerpUnclamped(from, to, k));
        }
    });
}

// Returns 0 when there is no runtime or no tween system in it; otherwise the result and the
// handling of complete come from the system.
int Tween::kill(const Object& target, bool complete) {
    Runtime* rt = Runtime::current();
    TweenSystem* s = rt != nullptr ? rt->findSystem<TweenSystem>() : nullptr;
    return s != nullptr ? s->killTarget(target, complete) : 0;
}

bool Tween::isTweening(const Object& target) {
    Runtime* rt = Runtime::current();
    TweenSystem* s = rt != nullptr ? rt->findSystem<TweenSystem>() : nullptr;
    // The null test must come first, as it guards the call; without a system the answer is false.
    return s != nullptr && s->isTweening(target);
}

} // namespace engine
