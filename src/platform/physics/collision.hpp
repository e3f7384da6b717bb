#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <vector>

namespace engine {

/// One point where two colliders touch, as seen by the receiving collider.
struct ContactPoint {
    Vector3 point{};  ///< m, world space
    Vector3 normal{}; ///< unit, pointing from the other collider towards this one
    Collider* thisCollider{nullptr};
    Collider* otherCollider{nullptr};
    float separation{0}; ///< negative while the colliders overlap, metres
};

/// What a collision callback receives: the other side of the contact and how it touched.
/// Pointers are valid during the callback only; keep a Ref for anything needed later.
struct Collision {
    Collider* collider{nullptr};     ///< the other collider
    GameObject* gameObject{nullptr}; ///< the other collider's object
    Rigidbody* rigidbody{nullptr};   ///< the other collider's body, or nullptr when static
    Transform* transform{nullptr};   ///< the other body's transform, else the other collider's
    Vector3 relativeVelocity{};      ///< other body's velocity minus this body's, before the step, m/s
    std::vector<ContactPoint> contacts;
    Vector3 impulse{}; ///< total impulse the solver applied to this side in the step, N·s

    [[nodiscard]] int contactCount() const { return static_cast<int>(contacts.size()); }
};

} // namespace engine
