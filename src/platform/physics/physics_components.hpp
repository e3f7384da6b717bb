#pragma once

namespace engine {
/// Adds the physics components (Rigidbody and the colliders) to the component registry (idempotent).
void registerPhysicsComponents();
} // namespace engine
