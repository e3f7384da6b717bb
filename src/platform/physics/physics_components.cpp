/*
 * Registers the rigid body, the two joints and the six colliders with the shared component
 * registry, one add call per type.
 */
#include "platform/physics/physics_components.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/cone_twist_joint.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/registry.hpp"

namespace engine {

// Keeps no state of its own, so a repeated call relies on the registry accepting a type it already
// holds.
void registerPhysicsComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.add<Rigidbody>();
    registry.add<ConeTwistJoint>();
    registry.add<HingeJoint>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<MeshCollider>();
    registry.add<PlaneCollider>();
    registry.add<WheelCollider>();
}

} // namespace engine
