#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

class btCollisionObject;

namespace engine {

/// How a collider currently takes part in its world.
enum class ColliderAttach : std::uint8_t {
    Pending, ///< registered, waiting for the world to place it
    Static,  ///< own static collision object
    Part,    ///< child of its body's compound shape
    Trigger, ///< own collision object following its body
    Wheel,   ///< a wheel of its body (ray cast, no shape)
    Idle,    ///< registered but without a shape (an empty mesh, a plane under a body, a lone wheel)
};

/// What a physics world keeps for one collider while the collider takes part in it: where the collider
/// is placed, its own Bullet object when it has one and the world's bookkeeping. The world owns it; it
/// goes when the collider leaves, and the collider keeps its settings and its shape.
struct ColliderRecord {
    ColliderRecord();
    ~ColliderRecord();
    ColliderRecord(const ColliderRecord&) = delete;
    ColliderRecord& operator=(const ColliderRecord&) = delete;
    ColliderRecord(ColliderRecord&&) = delete;
    ColliderRecord& operator=(ColliderRecord&&) = delete;

    /// Whether the collider is in the simulation with a shape of its own or as a part.
    [[nodiscard]] bool hasShape() const {
        return attach == ColliderAttach::Static || attach == ColliderAttach::Part ||
               attach == ColliderAttach::Trigger;
    }

    std::size_t slot{0};         ///< index in the world's collider list
    std::uint64_t generation{0}; ///< of this registration (contacts of an earlier one end)
    ColliderAttach attach{ColliderAttach::Pending};
    Rigidbody* body{nullptr};           ///< body it is placed in (Part, Trigger, Wheel)
    int partIndex{-1};                  ///< child index in the body's compound
    std::uint64_t syncedVersion{~0ull}; ///< transform version last read
    Vector3 bodyLocalPosition{};        ///< frame relative to the body's object pose (no scale), m
    Quaternion bodyLocalRotation{};
    std::unique_ptr<btCollisionObject> object; ///< own collision object (Static, Trigger)
};

} // namespace engine
