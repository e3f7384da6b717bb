#pragma once

#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/runtime.hpp"
#include "platform/tween/easing.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// How a repeated tween plays its passes after the first.
enum class LoopType : std::uint8_t {
    Restart, ///< every pass runs from the start value to the end value
    Yoyo,    ///< every other pass runs back from the end value to the start value
};

/// Runs the tweens of the live runtime, after lateUpdate (the lateUpdatePhase), on game time or, per
/// tween, on real time. A tween counts from the frame after the one it was made in, so its first step
/// is a whole frame. One whose target is destroyed stops where it is, without its completion call.
class TweenSystem final : public RuntimeSystem {
  public:
    /// One running tween; reached through TweenHandle.
    struct Entry {
        std::uint64_t id{0};
        /// The object animated (a component); the tween dies with it.
        Ref<Object> target;
        float duration{0};
        float delay{0};
        Ease ease{Ease::Linear};
        /// Passes in all; -1 forever.
        int loops{1};
        LoopType loopType{LoopType::Restart};
        bool unscaled{false};
        /// Reads the start value when the tween begins (after its delay).
        std::function<void()> begin;
        /// Writes the value at eased progress k (0 start, 1 end; may overshoot).
        std::function<void(float)> apply;
        std::function<void()> onComplete;
        std::function<void(float)> onUpdate;

        float elapsed{0};
        int pass{0};
        bool started{false};
        bool dead{false};
        std::uint64_t createdFrame{0};
    };

    TweenSystem() = default;

    /// Starts a tween (the entry's id is assigned here); returns its id.
    std::uint64_t add(std::unique_ptr<Entry> entry);
    /// A live tween, or nullptr once it finished or was killed.
    [[nodiscard]] Entry* find(std::uint64_t id);
    /// Stops a tween; with complete, it first jumps to its end and makes its completion call.
    void kill(std::uint64_t id, bool complete);
    /// Stops every tween of target, or, for a game object, of its components. Returns how many.
    int killTarget(const Object& target, bool complete);
    [[nodiscard]] bool isTweening(const Object& target) const;
    /// Live tweens.
    [[nodiscard]] int count() const;
    void killAll();

    void lateUpdatePhase() override;

  private:
    static bool targetGone(const Entry& e);
    static bool belongsTo(const Entry& e, const Object& target);
    /// Writes the value for progress t of the current pass.
    static void applyAt(Entry& e, float t);
    /// Ends a tween at its final value and makes its completion call.
    static void finish(Entry& e);
    void advance(Entry& e, float dt);

    std::vector<std::unique_ptr<Entry>> m_tweens;
    std::uint64_t m_lastId{0};
    int m_depth{0};
};

} // namespace engine
