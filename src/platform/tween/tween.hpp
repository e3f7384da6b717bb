#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/tween/tween_handle.hpp"

#include <functional>

namespace engine {

/// Starts tweens: a value of a component moved from where it is when the tween starts to a target,
/// over seconds of game time, Linear unless set otherwise on the handle. Without a runtime nothing
/// starts and the handle is inert.
class Tween {
  public:
    /// Local scale.
    static TweenHandle scale(Transform& target, const Vector3& to, float seconds);
    /// Local position.
    static TweenHandle moveLocal(Transform& target, const Vector3& to, float seconds);
    /// One coordinate of the local position; the other two stay free for other code.
    static TweenHandle moveLocalX(Transform& target, float to, float seconds);
    static TweenHandle moveLocalY(Transform& target, float to, float seconds);
    static TweenHandle moveLocalZ(Transform& target, float to, float seconds);
    /// World position.
    static TweenHandle move(Transform& target, const Vector3& to, float seconds);
    /// A canvas group's alpha.
    static TweenHandle alpha(CanvasGroup& target, float to, float seconds);
    /// The alpha of a text's or image's colour.
    static TweenHandle alpha(Graphic& target, float to, float seconds);
    static TweenHandle anchoredPosition(RectTransform& target, const Vector2& to, float seconds);
    /// Any number, handed to onValue each step; the tween belongs to owner and dies with it.
    static TweenHandle value(Object& owner, float from, float to, float seconds,
                             std::function<void(float)> onValue);

    /// Stops the tweens of target (a component, or every component of a game object); with complete
    /// they jump to their end and make their completion calls. Returns how many were stopped.
    static int kill(const Object& target, bool complete = false);
    [[nodiscard]] static bool isTweening(const Object& target);

  private:
    static TweenHandle start(Object& target, float seconds, std::function<void()> begin,
                             std::function<void(float)> apply);
};

} // namespace engine
