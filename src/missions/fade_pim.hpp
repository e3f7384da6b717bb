#pragma once

#include "game/base/multicast.hpp"
#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

namespace kex {

/// The arrest fade: a full-screen image fades in, the arrest animation shows, and the image fades out.
class FadePim : public engine::Behaviour {
    ENGINE_COMPONENT(FadePim)
  public:
    /// Alpha change per second of game time.
    static constexpr float kFadeSpeed = 0.75f;
    /// Raised as a fade-out begins, the screen fully covered: the game shows its arrest animation.
    static inline Multicast<> OnFadeOutStarted;

    /// Object with the full-screen image.
    engine::Ref<engine::GameObject> fader;

    void start() override;
    /// Shows the fader and raises its alpha to 1, then lowers it to 0 again with the arrest animation shown.
    void fadeIn();
    /// A fade-out is running.
    [[nodiscard]] bool fadingOut() const { return canFadeOut; }

  private:
    engine::Coroutine fadeInSteps();
    engine::Coroutine fadeOutSteps();

    [[maybe_unused]] bool canFadeIn{false}; // kept as authored; nothing reads it
    bool canFadeOut{false};
};

} // namespace kex
