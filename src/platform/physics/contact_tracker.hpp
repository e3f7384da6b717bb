#pragma once

// The contact half of a physics world: after each step it reads Bullet's manifolds, groups their points
// into touching collider pairs, compares them with the pairs of the step before and calls the
// enter / stay / exit callbacks, in a stable order (collider creation order), whatever order Bullet kept.

#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/physics/collision.hpp"

#include <cstdint>
#include <vector>

class btCollisionDispatcher;
class btCollisionObject;

namespace engine {

/// What the tracker needs to know of the world's colliders and bodies.
class ContactSource {
  public:
    /// The collider a Bullet object (and compound child index) stands for; nullptr for none.
    [[nodiscard]] virtual Collider* colliderOf(const btCollisionObject* object, int childIndex) const = 0;
    /// The collider's current registration in this world; 0 while it is not in it. A pair whose
    /// registrations changed has ended.
    [[nodiscard]] virtual std::uint64_t registrationOf(const Collider& collider) const = 0;
    /// The body a collider is placed in, or nullptr when it is static.
    [[nodiscard]] virtual Rigidbody* bodyOf(const Collider& collider) const = 0;
    /// A body's velocity at the start of the last step, m/s.
    [[nodiscard]] virtual Vector3 stepStartVelocity(const Rigidbody& body) const = 0;

  protected:
    ContactSource() = default;
    ~ContactSource() = default;
    ContactSource(const ContactSource&) = default;
    ContactSource& operator=(const ContactSource&) = default;
    ContactSource(ContactSource&&) = default;
    ContactSource& operator=(ContactSource&&) = default;
};

class ContactTracker {
  public:
    /// Colliders this close count as touching (the engine's usual contact offset), metres. Bullet keeps
    /// points in its manifolds up to a larger, size-dependent distance.
    static constexpr float kContactOffset = 0.01f;

    /// Reads the step's manifolds, then delivers the step's callbacks.
    void update(btCollisionDispatcher& dispatcher, const ContactSource& source);
    /// Collider pairs touching or overlapping after the last step.
    [[nodiscard]] int pairCount() const { return static_cast<int>(m_pairs.size()); }

  private:
    struct Pair {
        std::uint64_t idA{0};
        std::uint64_t idB{0};
        Ref<Collider> a;
        Ref<Collider> b;
        std::uint64_t genA{0};
        std::uint64_t genB{0};
        bool trigger{false};
    };
    struct Touch {
        std::uint64_t idA{0};
        std::uint64_t idB{0};
        Collider* a{nullptr};
        Collider* b{nullptr};
        bool trigger{false};
        std::vector<ContactPoint> points; ///< as A sees them
        Vector3 impulseOnA{};             ///< N·s
    };
    struct Event {
        enum class Kind : std::uint8_t { Enter, Stay, Exit };
        Kind kind{Kind::Enter};
        bool trigger{false};
        Ref<Collider> a;
        Ref<Collider> b;
        std::uint64_t genA{0};
        std::uint64_t genB{0};
        int touch{-1}; ///< index into the step's touches; -1 for an exit
    };

    /// The step's touching pairs, in key order, from the manifolds.
    void gather(btCollisionDispatcher& dispatcher, const ContactSource& source);
    /// Compares the step's touches with the pairs before it: the events, and the new pair list.
    [[nodiscard]] std::vector<Event> merge(const ContactSource& source);
    void dispatch(const Event& event, const ContactSource& source) const;

    std::vector<Pair> m_pairs; ///< sorted by collider ids
    std::vector<Touch> m_touches;
};

} // namespace engine
