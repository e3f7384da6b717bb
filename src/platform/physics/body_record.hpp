#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btRigidBody;

namespace engine {

/// What a physics world keeps for one body while the body takes part in it: the Bullet objects, the
/// frame they were built with and the world's bookkeeping. The world owns it; it goes when the body
/// leaves, and the body keeps only its settings and the state a user reads.
struct BodyRecord {
    BodyRecord();
    ~BodyRecord();
    BodyRecord(const BodyRecord&) = delete;
    BodyRecord& operator=(const BodyRecord&) = delete;
    BodyRecord(BodyRecord&&) = delete;
    BodyRecord& operator=(BodyRecord&&) = delete;

    Rigidbody* owner{nullptr};
    std::size_t slot{0};                ///< index in the world's body list
    bool dirty{true};                   ///< compound or mass properties need rebuilding
    bool massStale{false};              ///< parts moved: computed mass properties need a look
    bool kinematicMoved{false};         ///< a kinematic move was applied this step
    std::uint64_t syncedVersion{~0ull}; ///< transform version last read or written
    int depth{0};                       ///< transform depth, for the write order
    Vector3 builtCenter{};              ///< centre of mass frame the Bullet body was built with
    Quaternion builtRotation{};
    Vector3 stepStartVelocity{}; ///< m/s, before the step
    Vector3 stepStartCenter{};   ///< simulated frame's origin before the step
    // Added by game code until the next step integrates them.
    Vector3 force{};                 ///< N, world axes, at the centre of mass
    Vector3 torque{};                ///< N·m, world axes
    Vector3 impulse{};               ///< N·s
    Vector3 angularImpulse{};        ///< N·m·s
    std::vector<Collider*> attached; ///< every collider placed in this body, in placing order
    std::vector<Collider*> parts;    ///< compound children, in child order
    std::vector<Collider*> triggers;
    std::vector<WheelCollider*> wheels;
    std::unique_ptr<btCollisionShape> shape; ///< compound, or an empty shape without parts
    std::unique_ptr<btRigidBody> body;
};

} // namespace engine
