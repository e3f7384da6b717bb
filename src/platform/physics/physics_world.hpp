#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/physics/contact_tracker.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/scene.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btTransform;

namespace engine {

/// The physics of one scene (a scene extension, created on first use): a single-threaded Bullet world
/// stepped once per fixed step after every behaviour's fixedUpdate. Each step it takes in what game code
/// changed (objects moved, colliders added or switched), runs the wheels, integrates, writes the bodies'
/// poses back to their transforms and dispatches trigger and collision callbacks, in a stable order.
/// Queries see the world as the last step left it, plus colliders added since (syncTransforms pushes
/// transform changes in early).
class Joint;

class PhysicsWorld final : public SceneExtension, private ContactSource {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    PhysicsWorld(PhysicsWorld&&) = delete;
    PhysicsWorld& operator=(PhysicsWorld&&) = delete;

    /// The world of a scene (created when absent).
    [[nodiscard]] static PhysicsWorld& of(Scene& scene) { return scene.extension<PhysicsWorld>(); }

    [[nodiscard]] Scene& scene() const { return m_scene; }
    void fixedStep(float dt) override;

    /// Nearest hit along a ray (direction need not be unit length); nullopt when nothing is hit.
    [[nodiscard]] std::optional<RaycastHit> raycast(const Vector3& origin, const Vector3& direction,
                                                    float maxDistance, std::uint32_t layerMask,
                                                    bool hitTriggers);
    /// Every collider hit along a ray, one hit per collider, nearest first.
    void raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                    std::uint32_t layerMask, bool hitTriggers, std::vector<RaycastHit>& out);
    /// Applies transform changes made since the last step now.
    void syncTransforms();

    [[nodiscard]] std::uint64_t stepCount() const { return m_stepCount; }
    [[nodiscard]] int bodyCount() const;
    [[nodiscard]] int colliderCount() const;
    /// Collider pairs touching or overlapping after the last step.
    [[nodiscard]] int contactPairCount() const;

    // What the components call. Game code reaches these through the components, never directly.

    /// Membership: a component joins as it becomes active and leaves as it stops (the world tells it
    /// where it stands through its joinedWorld and leftWorld).
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    /// A collider's shape settings changed: it is placed again with its new shape before the next use.
    void colliderChanged(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    /// A body's mass or kind changed: it is rebuilt before the next use.
    void bodyChanged(Rigidbody& body);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);
    /// Places waiting colliders and rebuilds changed bodies and joints now (queries need them).
    void syncStructure();
    /// Moves a built body's simulated frame to an object pose at once (velocities kept).
    void teleportBody(Rigidbody& body, const Vector3& position, const Quaternion& rotation);
    /// The body a collider belongs to in this world: the nearest one on its object or an ancestor.
    [[nodiscard]] Rigidbody* resolveBody(const Collider& collider) const;
    /// Where a compound part of a built body sits in the world now; false for any other collider.
    [[nodiscard]] bool partWorldTransform(const Collider& collider, btTransform& out) const;
    /// Nearest solid hit along a wheel's suspension (its own body and triggers skipped).
    [[nodiscard]] std::optional<RaycastHit> castWheelRay(const Vector3& origin, const Vector3& direction,
                                                         float length, const Rigidbody& body);

  private:
    struct Impl;
    struct RayQuery;

    // Joints (physics_joints.cpp): dropped before either body is rebuilt or leaves, built after bodies.
    [[nodiscard]] btDiscreteDynamicsWorld& dynamicsWorld();
    void dropJoints(const Rigidbody& body);
    void buildJoints();

    // Bringing the world up to date.
    void syncPoses();
    void placeCollider(Collider& collider);
    void detachCollider(Collider& collider);
    void rebuildBody(Rigidbody& body);
    /// Recomputes computed mass properties after parts moved; rebuilds only when the frame moved.
    void refreshMassProperties(Rigidbody& body);
    void placeBodyTriggers(Rigidbody& body);
    void refreshWriteOrder();
    void compact();

    /// Whether Bullet should look at a pair at all (the broadphase filter).
    [[nodiscard]] static bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b);
    /// The collider a Bullet object (and compound child index) stands for.
    [[nodiscard]] static Collider* partOf(const btCollisionObject* object, int childIndex);
    /// Mass properties of a body from its solid parts, where they are computed.
    static void computeBodyMassProperties(Rigidbody& body);

    // What the contact tracker reads.
    [[nodiscard]] Collider* colliderOf(const btCollisionObject* object, int childIndex) const override;
    [[nodiscard]] std::uint64_t registrationOf(const Collider& collider) const override;
    [[nodiscard]] Rigidbody* bodyOf(const Collider& collider) const override;
    [[nodiscard]] Vector3 stepStartVelocity(const Rigidbody& body) const override;

    // The step.
    void preStep(float dt);
    void postStep();
    /// Continuous collision: puts a body that moved fast this step back where it meets a solid.
    void sweepFastBody(Rigidbody& body);

    // Queries.
    void castRay(const RayQuery& query, std::vector<RaycastHit>& hits);

    Scene& m_scene;
    std::unique_ptr<Impl> m_impl;
    std::vector<Collider*> m_colliders; ///< registration order; nullptr where one left
    std::vector<Rigidbody*> m_bodies;
    std::vector<Rigidbody*> m_writeOrder; ///< bodies, parents before children
    std::vector<Collider*> m_planes;
    std::vector<Joint*> m_joints; ///< in the order they joined
    std::size_t m_holes{0};
    std::uint64_t m_generation{0};
    std::uint64_t m_stepCount{0};
    bool m_structureDirty{false};
    bool m_writeOrderDirty{true};
};

} // namespace engine
