#pragma once

#include "platform/tween/easing.hpp"
#include "platform/tween/tween_system.hpp"

#include <cstdint>
#include <functional>

namespace engine {

/// Names one tween of the live runtime; cheap to copy and safe to keep: once the tween has finished
/// or was killed, every call does nothing. The settings chain: Tween::scale(t, to, 0.5f).setEase(
/// Ease::InElastic).setLoops(50).onComplete(done).
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : m_id(id) {}

    TweenHandle& setEase(Ease ease);
    /// Seconds to wait before starting (the start value is read when it starts).
    TweenHandle& setDelay(float seconds);
    /// Plays count passes in all (-1: for ever); Yoyo runs every other pass backwards.
    TweenHandle& setLoops(int count, LoopType type = LoopType::Restart);
    /// True: runs on real time, through pauses and slow motion.
    TweenHandle& setUpdate(bool unscaledTime);
    TweenHandle& setIgnoreTimeScale(bool ignore) { return setUpdate(ignore); }
    /// Called once, after the last pass has written the end value; never for a tween that was killed
    /// or whose target was destroyed.
    TweenHandle& onComplete(std::function<void()> fn);
    /// Called after every step with the eased progress.
    TweenHandle& onUpdate(std::function<void(float)> fn);

    /// Stops it; with complete, it jumps to its end and makes its completion call first.
    void kill(bool complete = false);
    /// Still running (or waiting for its delay).
    [[nodiscard]] bool isActive() const;
    [[nodiscard]] std::uint64_t id() const { return m_id; }

  private:
    [[nodiscard]] TweenSystem::Entry* entry() const;
    std::uint64_t m_id{0};
};

} // namespace engine
